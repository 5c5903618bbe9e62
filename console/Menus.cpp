// The menus' handlers and the LogClear button.

#include "FindBar.h"
#include "LogFontSize.h"
#include "LogView.h"
#include "Main.h"
#include "MessageBox.h"
#include "SettingsFile.h"
#include "Theme.h"
#include "accessible/LogSpeech.h"
#include "ui_Main.h"

namespace {
int tagOf(QObject* item) {
    return item->property("Tag").toInt();
}
} // namespace

void TForm9::LFClick(QObject* Sender) {
    for (QAction* item : {ui->LF, ui->CR, ui->CRLF})
        item->setChecked(item == Sender);
    SettingsFile().write(SettingsFile::Key::LineControl, tagOf(Sender));
}

void TForm9::BsBlackClick(QObject* Sender) {
    disableFocusHighlight();
    for (QAction* item : {ui->BsBlack, ui->BsBlue, ui->BSWhite})
        item->setChecked(item == Sender);
    SettingsFile().write(SettingsFile::Key::Color, tagOf(Sender));
    applyColourTheme(this, tagOf(Sender));
}

void TForm9::LogClearClick(QObject*) {
    ui->Memo1->clearLines();
    talk_->logCleared();
    Receive.lineNoLongerLast();
}

QString TForm9::aboutText() {
    return QStringLiteral("Vantiro Version 1.03\r\n"
                          "Copyright (C) 2026 the Vantiro developers\r\n"
                          "Questions and bug reports: the Vantiro project's issue tracker");
}

void TForm9::FindClick(QObject*) {
    findBar_->open();
}

void TForm9::TimeStampsClick(QObject*) {
    ui->Memo1->setArrivalTimesShown(ui->TimeStamps->isChecked());
}

void TForm9::ShowingClick(QObject* Sender) {
    QAction* other = Sender == ui->Raw ? ui->Hex : ui->Raw;
    other->setChecked(false);
    LogTextMode mode = LogTextMode::Styled;
    if (ui->Raw->isChecked())
        mode = LogTextMode::Raw;
    else if (ui->Hex->isChecked())
        mode = LogTextMode::Hex;
    ui->Memo1->setTextMode(mode);
}

void TForm9::SpeakNewLinesClick(QObject*) {
    LogSpeech::of(ui->Memo1)->setNewLinesSpoken(ui->SpeakNewLines->isChecked());
}

void TForm9::TextSizeClick(QObject* Sender) {
    const int now = ui->Memo1->font().pixelSize();
    int pixels = log_font_size::kStart;
    if (Sender == ui->LargerText)
        pixels = log_font_size::larger(now);
    else if (Sender == ui->SmallerText)
        pixels = log_font_size::smaller(now);
    SetLogFontSize(pixels);
}

void TForm9::CopyRightClick(QObject*) {
    showMessageBox(QMessageBox::NoIcon, windowTitle(), aboutText(), QString(), this);
}
