// What the log has a screen reader say wherever the focus is: the reply of the board while the
// send field has the focus, and the newest line on a key.

#include "Announcer.h"
#include "ErrorBox.h"
#include "LogView.h"
#include "Main.h"
#include "SendField.h"
#include "SendRow.h"
#include "accessible/LogSpeech.h"
#include "ui_Main.h"

#include <QShortcut>

void TForm9::AddLogSpeaking() {
    // In the log itself a screen reader speaks what arrives (LogAccessChanges); a user who
    // types a command hears the answer without leaving the field.
    connect(LogSpeech::of(ui->Memo1), &LogSpeech::sayElsewhere, this, [this](const QString& text) {
        if (talk_ && talk_->row()->field()->hasFocus())
            SayThis(text);
    });
    auto* newest = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), this);
    connect(newest, &QShortcut::activated, this, [this] { guarded([this] { SayNewestLine(); }); });
}

void TForm9::SayNewestLine() {
    // The last line is empty once the board has ended its line and sent nothing more.
    LogView* log = ui->Memo1;
    for (int line = log->lineCount() - 1; line >= 0; --line) {
        const QString text = log->lineText(line);
        if (!text.trimmed().isEmpty())
            return SayThis(text);
    }
}

void TForm9::SayThis(const QString& text) {
    announcer_->say(text);
}
