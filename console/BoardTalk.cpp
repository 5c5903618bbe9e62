#include "BoardTalk.h"

#include "Announcer.h"
#include "Captions.h"
#include "CopyNotes.h"
#include "ErrorBox.h"
#include "HexBytes.h"
#include "LineAssembler.h"
#include "LineEncoding.h"
#include "LogView.h"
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

#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>

#include <utility>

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

QString devicePathOf(const QString& port) {
    bool numbered = false;
    const int number = port.mid(3).toInt(&numbered);
    return numbered ? platform::devicePathForPort(number) : QString();
}

} // namespace

BoardTalk::BoardTalk(Window window)
    : window_(std::move(window)), row_(new SendRow(window_.widget)), sender_(new PortSender(this)),
      statusBar_(new StatusBarView(window_.widget->statusBar(), [this] { return figures(); })),
      sentLines_(new SentLines(
          [this](const QByteArray& line, qint64 sentMs) { addSentLine(line, sentMs); }, this)) {
    takeChoice();
    showCopyNotes(window_.log->copying(), statusBar_);
    // The state as it changes, and a passing note.
    connect(statusBar_, &StatusBarView::stateChanged, window_.announcer, &Announcer::say);
    connect(statusBar_, &StatusBarView::noteShown, window_.announcer, &Announcer::say);
    connect(sentLines_, &SentLines::added, this, [this] { window_.log->moveToEnd(); });
    connect(sender_, &PortSender::progressed, this,
            [this] { statusBar_->refresh(sender_->waiting() == 0); });
    connectRow();
}

void BoardTalk::connectRow() {
    SendField* field = row_->field();
    connect(field, &QLineEdit::returnPressed, this, [this] { guarded([this] { send(); }); });
    connect(row_->sendButton(), &QPushButton::clicked, this,
            [this] { guarded([this] { send(); }); });
    connect(row_->resetButton(), &QPushButton::clicked, this,
            [this] { guarded([this] { reset(); }); });
    auto* resetKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), window_.widget);
    connect(resetKey, &QShortcut::activated, this, [this] { guarded([this] { reset(); }); });
    connect(field, &SendField::textPasted, this,
            [this](const QString& text) { guarded([this, &text] { sendPasted(text); }); });
    connect(field, &SendField::olderWanted, this, [this] { walkHistory(true); });
    connect(field, &SendField::newerWanted, this, [this] { walkHistory(false); });
    connect(field, &SendField::pageWanted, this, &BoardTalk::pageLog);
    connect(field, &QLineEdit::textChanged, this, &BoardTalk::checkHex);
    connect(field, &QLineEdit::cursorPositionChanged, this, &BoardTalk::checkHex);
    connect(row_, &SendRow::modeChanged, this, &BoardTalk::modeChanged);
}

// A sent line is the program's own, stamped with the time it was sent like a received one.
void BoardTalk::addSentLine(const QByteArray& line, qint64 sentMs) {
    window_.addLine(line, sentMs, LogStore::Own);
}

SendHistory& BoardTalk::history() {
    return histories_[size_t(row_->mode())];
}

void BoardTalk::walkHistory(bool older) {
    SendField* field = row_->field();
    if (const auto line = older ? history().older(field->text()) : history().newer())
        field->setText(*line);
}

// The field keeps its text; a walk in the mode left ends there.
void BoardTalk::modeChanged() {
    for (SendHistory& history : histories_)
        history.endWalk();
    checkHex();
}

void BoardTalk::checkHex() {
    SendField* field = row_->field();
    if (field->mode() != SendMode::Hex)
        return showHexError(QString());
    const QString text = field->text();
    showHexError(hexErrorText(hexErrorWhileTyping(text, field->cursorPosition()), text));
}

// The reason is said once, when it changes; its note stays while the error does, unless another
// note takes its place.
void BoardTalk::showHexError(const QString& reason) {
    SendField* field = row_->field();
    if (reason == field->error())
        return;
    field->markError(reason);
    dropHexNote();
    if (reason.isEmpty())
        return;
    window_.announcer->say(reason);
    hexNote_ = reason;
    statusBar_->setNote(reason);
}

void BoardTalk::dropHexNote() {
    if (!hexNote_.isEmpty() && statusBar_->note() == hexNote_)
        statusBar_->setNote(QString());
    hexNote_.clear();
}

void BoardTalk::pageLog(int direction) {
    window_.log->verticalScrollBar()->triggerAction(
        direction < 0 ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
}

void BoardTalk::send() {
    if (row_->mode() == SendMode::Hex)
        return sendHex();
    sendText();
}

void BoardTalk::sendText() {
    if (!window_.port->Connect())
        return;
    SendField* field = row_->field();
    const QString text = field->text();
    const QByteArray bytes = encodeLine(text, row_->lineEnd());
    if (!fitsInQueue(bytes))
        return;
    // Its line end makes an empty line one line too.
    queueLines(PastedText(text + u'\n'), bytes);
    history().add(text);
    field->clear();
}

// Exactly the bytes the pairs spell, and no line end; wrong hex sends nothing, and says why
// whether the port is open or not.
void BoardTalk::sendHex() {
    SendField* field = row_->field();
    const QString text = field->text();
    const HexBytes read = readHexBytes(text);
    if (read.error != HexError::None) {
        // A pair still being typed is an error now: the passing note says it, until it is mended.
        const QString reason = hexErrorText(read, text);
        dropHexNote();
        field->markError(reason);
        hexNote_ = QStringLiteral("Not sent. ") + reason;
        return statusBar_->setNote(hexNote_, StatusBarView::kNoteMs);
    }
    if (!window_.port->Connect() || !fitsInQueue(read.bytes))
        return;
    // Pairs enough to a line that each shows whole after its mark ("1B " is three bytes).
    constexpr qsizetype kMarkSize = sizeof(SentLines::kMark) - 1;
    constexpr qsizetype kPairsPerLine = (LineAssembler::kMaxLine - kMarkSize + 1) / 3;
    queueLines(PastedText(QString::fromLatin1(spacedHex(read.bytes, kPairsPerLine)) + u'\n'),
               read.bytes);
    history().add(text);
    field->clear();
}

// All the lines or none: a paste that does not fit behind what waits is refused whole, before
// anything is asked. One that cannot go, since the port is closed, is dropped and the status bar
// says so.
void BoardTalk::sendPasted(const QString& text) {
    if (row_->mode() == SendMode::Hex)
        return statusBar_->setNote(
            QStringLiteral("Paste not taken: %1 characters of hex are more than the field holds")
                .arg(groupedCount(text.size())),
            StatusBarView::kNoteMs);
    PastedText paste(text);
    if (paste.lineCount() == 0)
        return;
    if (!window_.port->Connect())
        return sayPasteDropped(paste);
    const QByteArray bytes = paste.onTheWire(row_->lineEnd());
    if (!fitsInQueue(bytes))
        return;
    if (!askMessageBox(window_.widget->windowTitle(), pasteQuestion(paste), QStringLiteral("Send"),
                       window_.widget))
        return;
    // The port may have gone, or more may wait, while the question was open.
    if (!window_.port->Connect())
        return sayPasteDropped(paste);
    if (fitsInQueue(bytes))
        queueLines(std::move(paste), bytes);
}

void BoardTalk::sayPasteDropped(const PastedText& paste) {
    statusBar_->setNote(QStringLiteral("Paste not sent (%1): the port is closed")
                            .arg(linesCount(paste.lineCount())),
                        StatusBarView::kNoteMs);
}

bool BoardTalk::fitsInQueue(const QByteArray& bytes) {
    if (!sender_->fits(bytes.size())) {
        showMessageBox(QMessageBox::NoIcon, window_.widget->windowTitle(),
                       QStringLiteral("Not sent: too much for the send queue."),
                       QStringLiteral("%1 bytes, with %2 still waiting; the queue holds %3.")
                           .arg(groupedCount(bytes.size()), groupedCount(sender_->waiting()),
                                groupedCount(SendQueue::kLimit)),
                       window_.widget);
        return false;
    }
    return true;
}

void BoardTalk::queueLines(PastedText lines, const QByteArray& bytes) {
    sender_->send(bytes);
    if (window_.sentLinesShown())
        sentLines_->show(std::move(lines), platform::environment().localMsecs());
    refreshStatusBar();
}

void BoardTalk::sendBytes(const QByteArray& bytes) {
    if (!window_.port->Connect() || !fitsInQueue(bytes))
        return;
    sender_->send(bytes);
    refreshStatusBar();
}

void BoardTalk::reset() {
    if (!window_.port->Connect() || !sender_->sendBreak())
        return;
    window_.addStatusLine(status::kResetBoard + timeStampNow());
    window_.log->moveToEnd();
}

// Before the port is closed: what still waits is dropped, and the log says how much.
void BoardTalk::portClosing() {
    const qsizetype dropped = sender_->detach();
    if (dropped > 0)
        window_.addStatusLine(status::kNotSent + groupedCount(dropped) + status::kBytes +
                              timeStampNow());
}

void BoardTalk::portStateChanged() {
    TSercado* port = window_.port;
    const bool open = port->Connect();
    if (open && !sender_->attached()) {
        sender_->attach(port->Handle());
        openPort_ = QStringLiteral("COM%1").arg(port->Port());
        portDevice_ = platform::devicePathForPort(port->Port());
    }
    row_->setPortOpen(open);
    refreshStatusBar();
}

void BoardTalk::choiceChanged() {
    takeChoice();
    refreshStatusBar();
}

// The device is looked up once per choice, not at every tick.
void BoardTalk::takeChoice() {
    Choice chosen = window_.choice();
    if (chosen.port != chosen_.port)
        chosenDevice_ = devicePathOf(chosen.port);
    chosen_ = std::move(chosen);
}

void BoardTalk::refreshStatusBar() {
    statusBar_->refresh();
}

void BoardTalk::logCleared() {
    sentLines_->clear();
}

StatusFigures BoardTalk::figures() const {
    const bool monitoring = window_.monitoring();
    const bool open = window_.port->Connect();
    StatusFigures figures;
    figures.state = !monitoring ? PortState::Stopped
                    : open      ? PortState::Monitoring
                                : PortState::BoardAway;
    // While monitoring, the port being watched, whatever the lists show meanwhile.
    figures.port = monitoring ? openPort_ : chosen_.port;
    figures.device = open ? portDevice_ : monitoring ? QString() : chosenDevice_;
    figures.speed = monitoring ? window_.port->BaudRate() : chosen_.speed;
    figures.received = received_;
    figures.sent = sender_->sent();
    figures.waiting = sender_->waiting();
    return figures;
}
