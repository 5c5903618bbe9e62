// Talking to the board: the send row, Reset, the sent lines in the log, and the status bar. What
// is sent goes through the PortSender, which never waits for the board.

#include "Announcer.h"
#include "Captions.h"
#include "ErrorBox.h"
#include "FindBar.h"
#include "LogView.h"
#include "Main.h"
#include "MessageBox.h"
#include "PortSender.h"
#include "SendField.h"
#include "SendRow.h"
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
// What marks a sent line in the log, so that copies and screen readers tell it from received text.
const QByteArray kSentMark = QByteArrayLiteral("> ");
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
    // The state as it changes, and a message the bar shows for a while in place of its labels.
    connect(statusBar_, &StatusBarView::stateChanged, announcer_, &Announcer::say);
    connect(statusBar(), &QStatusBar::messageChanged, announcer_, &Announcer::say);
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
    connect(field, &SendField::linesPasted, this, [this](const QStringList& lines) {
        guarded([this, &lines] { SendPastedLines(lines); });
    });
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
    QueueLines({text}, bytes);
    history_.add(text);
    field->clear();
}

// All the lines or none: a paste that does not fit behind what waits is refused whole, before
// anything is asked.
void TForm9::SendPastedLines(const QStringList& lines) {
    if (!Sercado_->Connect())
        return;
    const LineEnd end = sendRow_->lineEnd();
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += encodeLine(line, end);
    if (!FitsInQueue(bytes))
        return;
    const QString question = QStringLiteral("Send %1 lines to the board?").arg(lines.size());
    if (!askMessageBox(windowTitle(), question, QStringLiteral("Send"), this))
        return;
    // The port may have gone, or more may wait, while the question was open.
    if (Sercado_->Connect() && FitsInQueue(bytes))
        QueueLines(lines, bytes);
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

// `bytes` are the lines encoded, each with its line end.
void TForm9::QueueLines(const QStringList& lines, const QByteArray& bytes) {
    sender_->send(bytes);
    if (ui->SentLines->isChecked()) {
        for (const QString& line : lines)
            AddSentLine(line);
        ui->Memo1->moveToEnd();
    }
    RefreshStatusBar();
}

// A sent line is the program's own, stamped with the time it was sent like a received one.
void TForm9::AddSentLine(const QString& text) {
    Receive.flush();
    ui->Memo1->addLine(kSentMark + text.toLocal8Bit(), platform::environment().localMsecs());
    ui->Memo1->markLastLine(LogStore::Own);
    Receive.lineNoLongerLast();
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
    const bool monitoring = ui->Button1->text() != QLatin1String("Start");
    figures.state = !monitoring           ? PortState::Stopped
                    : Sercado_->Connect() ? PortState::Monitoring
                                          : PortState::BoardAway;
    // While monitoring, the port being watched, whatever the list shows meanwhile.
    figures.port = monitoring ? openPort_ : chosenPort_;
    figures.device = Sercado_->Connect() ? portDevice_ : monitoring ? QString() : chosenDevice_;
    figures.speed = monitoring ? Sercado_->BaudRate() : ui->ComboBox3->currentText().toUInt();
    figures.received = received_;
    figures.sent = sender_->sent();
    figures.waiting = sender_->waiting();
    return figures;
}
