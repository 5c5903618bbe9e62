// Talking to the board: the send row, Reset, the sent lines in the log, and the status bar. What
// is sent goes through the PortSender, which never waits for the board.

#include "Announcer.h"
#include "Captions.h"
#include "CopyNotes.h"
#include "ErrorBox.h"
#include "FindBar.h"
#include "LogView.h"
#include "Main.h"
#include "MessageBox.h"
#include "PortSender.h"
#include "SendField.h"
#include "SendRow.h"
#include "SentLines.h"
#include "Sercado.h"
#include "StatusBarView.h"
#include "TimeStamp.h"
#include "environment.h"
#include "serial_ports.h"
#include "ui_Main.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>

namespace {

QString linesCount(qsizetype lines) {
    return groupedCount(lines) + (lines == 1 ? QStringLiteral(" line") : QStringLiteral(" lines"));
}

// "Send 12 lines to the board?"; one line that would not go into the field tells its length.
QString pasteQuestion(const PastedText& paste) {
    if (paste.lineCount() == 1)
        return QStringLiteral("Send a line of %1 to the board?")
            .arg(paste.units() == 1 ? QStringLiteral("1 character")
                                    : groupedCount(paste.units()) + QStringLiteral(" characters"));
    return QStringLiteral("Send %1 to the board?").arg(linesCount(paste.lineCount()));
}

} // namespace

// Below the log and the find bar, after them in the Tab order; the status bar at the foot.
void TForm9::AddSendRow() {
    sendRow_ = new SendRow(ui->centralWidget);
    ui->centralLayout->addWidget(sendRow_);
    setTabOrder(findBar_, sendRow_->field());
    setTabOrder(sendRow_->field(), sendRow_->lineEndList());
    setTabOrder(sendRow_->lineEndList(), sendRow_->sendButton());
    setTabOrder(sendRow_->sendButton(), sendRow_->resetButton());
    sender_ = new PortSender(this);
    statusBar_ = new StatusBarView(statusBar(), [this] { return statusFigures(); });
    showCopyNotes(Memo1()->copying(), statusBar_);
    // The state as it changes, and a passing note.
    connect(statusBar_, &StatusBarView::stateChanged, announcer_, &Announcer::say);
    connect(statusBar_, &StatusBarView::noteShown, announcer_, &Announcer::say);
    // A sent line is the program's own, stamped with the time it was sent like a received one.
    sentLines_ = new SentLines(
        [this](const QByteArray& line, qint64 sentMs) { AddLogLine(line, sentMs, LogStore::Own); },
        this);
    connect(sentLines_, &SentLines::added, this, [this] { ui->Memo1->moveToEnd(); });
    ConnectSendRow();
}

void TForm9::ConnectSendRow() {
    SendField* field = sendRow_->field();
    connect(field, &QLineEdit::returnPressed, this,
            [this] { guarded([this] { SendClick(this); }); });
    connect(sendRow_->sendButton(), &QPushButton::clicked, this,
            [this] { guarded([this] { SendClick(sendRow_->sendButton()); }); });
    connect(sendRow_->resetButton(), &QPushButton::clicked, this,
            [this] { guarded([this] { ResetClick(sendRow_->resetButton()); }); });
    auto* reset = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), this);
    connect(reset, &QShortcut::activated, this, [this] { guarded([this] { ResetClick(this); }); });
    connect(field, &SendField::textPasted, this,
            [this](const QString& text) { guarded([this, &text] { SendPastedText(text); }); });
    connect(field, &SendField::olderWanted, this, [this] {
        if (const auto line = history_.older(sendRow_->field()->text()))
            sendRow_->field()->setText(*line);
    });
    connect(field, &SendField::newerWanted, this, [this] {
        if (const auto line = history_.newer())
            sendRow_->field()->setText(*line);
    });
    connect(field, &SendField::pageWanted, this, [this](int direction) {
        ui->Memo1->verticalScrollBar()->triggerAction(direction < 0
                                                          ? QAbstractSlider::SliderPageStepSub
                                                          : QAbstractSlider::SliderPageStepAdd);
    });
    connect(ui->ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ChosenPortChanged(); });
    connect(ui->ComboBox3, &QComboBox::currentIndexChanged, this, [this] { RefreshStatusBar(); });
    connect(sender_, &PortSender::progressed, this,
            [this] { statusBar_->refresh(sender_->waiting() == 0); });
}

// While the port is closed the text stays in the field, and the status bar says why.
void TForm9::SendClick(QObject*) {
    if (!Sercado_->Connect())
        return;
    SendField* field = sendRow_->field();
    const QString text = field->text();
    const QByteArray bytes = encodeLine(text, sendRow_->lineEnd());
    if (!FitsInQueue(bytes))
        return;
    // Its line end makes an empty line one line too.
    QueueLines(PastedText(text + u'\n'), bytes);
    history_.add(text);
    field->clear();
}

// All the lines or none: a paste that does not fit behind what waits is refused whole, before
// anything is asked. One that cannot go, since the port is closed, is dropped and the status bar
// says so.
void TForm9::SendPastedText(const QString& text) {
    PastedText paste(text);
    if (paste.lineCount() == 0)
        return;
    if (!Sercado_->Connect())
        return SayPasteDropped(paste);
    const QByteArray bytes = paste.onTheWire(sendRow_->lineEnd());
    if (!FitsInQueue(bytes))
        return;
    if (!askMessageBox(windowTitle(), pasteQuestion(paste), QStringLiteral("Send"), this))
        return;
    // The port may have gone, or more may wait, while the question was open.
    if (!Sercado_->Connect())
        return SayPasteDropped(paste);
    if (FitsInQueue(bytes))
        QueueLines(std::move(paste), bytes);
}

void TForm9::SayPasteDropped(const PastedText& paste) {
    statusBar_->setNote(QStringLiteral("Paste not sent (%1): the port is closed")
                            .arg(linesCount(paste.lineCount())),
                        StatusBarView::kNoteMs);
}

bool TForm9::FitsInQueue(const QByteArray& bytes) {
    if (!sender_->fits(bytes.size())) {
        showMessageBox(QMessageBox::NoIcon, windowTitle(),
                       QStringLiteral("Not sent: too much for the send queue."),
                       QStringLiteral("%1 bytes, with %2 still waiting; the queue holds %3.")
                           .arg(groupedCount(bytes.size()), groupedCount(sender_->waiting()),
                                groupedCount(SendQueue::kLimit)),
                       this);
        return false;
    }
    return true;
}

void TForm9::QueueLines(PastedText lines, const QByteArray& bytes) {
    sender_->send(bytes);
    if (ui->SentLines->isChecked())
        sentLines_->show(std::move(lines), platform::environment().localMsecs());
    RefreshStatusBar();
}

void TForm9::ResetClick(QObject*) {
    if (!Sercado_->Connect() || !sender_->sendBreak())
        return;
    AddLogLine(status::kResetBoard + timeStampNow());
    ui->Memo1->moveToEnd();
}

// Before the port is closed: what still waits is dropped, and the log says how much.
void TForm9::PortClosing() {
    const qsizetype dropped = sender_->detach();
    if (dropped > 0)
        AddLogLine(status::kNotSent + groupedCount(dropped) + status::kBytes + timeStampNow());
}

void TForm9::PortStateChanged() {
    const bool open = Sercado_->Connect();
    if (open && !sender_->attached()) {
        sender_->attach(Sercado_->Handle());
        openPort_ = QStringLiteral("COM%1").arg(Sercado_->Port());
        portDevice_ = platform::devicePathForPort(Sercado_->Port());
    }
    sendRow_->setPortOpen(open);
    RefreshStatusBar();
}

void TForm9::ChosenPortChanged() {
    const int index = ui->ComboBox2->currentIndex();
    chosenPort_ = index < 0 ? QString() : ui->ComboBox2->itemData(index).toString();
    bool numbered = false;
    const int number = chosenPort_.mid(3).toInt(&numbered);
    chosenDevice_ = numbered ? platform::devicePathForPort(number) : QString();
    RefreshStatusBar();
}

void TForm9::RefreshStatusBar() {
    statusBar_->refresh();
}

StatusFigures TForm9::statusFigures() const {
    StatusFigures figures;
    figures.state = !monitoring_          ? PortState::Stopped
                    : Sercado_->Connect() ? PortState::Monitoring
                                          : PortState::BoardAway;
    // While monitoring, the port being watched, whatever the list shows meanwhile.
    figures.port = monitoring_ ? openPort_ : chosenPort_;
    figures.device = Sercado_->Connect() ? portDevice_ : monitoring_ ? QString() : chosenDevice_;
    figures.speed = monitoring_ ? Sercado_->BaudRate() : ui->ComboBox3->currentText().toUInt();
    figures.received = received_;
    figures.sent = sender_->sent();
    figures.waiting = sender_->waiting();
    return figures;
}
