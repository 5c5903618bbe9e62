#pragma once

// Talking to the board, at the window's foot: the send row (the field and its history, the mode,
// the line end, Send, Reset and Ctrl+Shift+B), the sent lines in the log, and the status bar with
// the figures it shows. What is sent goes through a PortSender, which never waits for the board.
// In Hex mode the field's text is checked as it changes: an error is marked in the field, shown
// in the status bar and said, and Enter sends nothing while there is one.
//
// The window makes one and gives it what it needs: the port, the log, the Announcer, a way to ask
// what the window is doing (monitoring, the lists' choice, View > Sent Lines) and its one way of
// adding a line to the log. It reads none of the window's controls (the lists, the Start button,
// the menu items) but asks; the window tells it what happens to the port.
//
//     BoardTalk talk(window);
//     layout->addWidget(talk.row());
//     talk.portStateChanged();    // after Start, Stop, and every open and close
//     talk.portClosing();         // before the port closes: what waits is dropped, and counted
//     talk.countReceived(got);    // what a read took from the board
//     talk.refreshStatusBar();    // once per tick

#include "LogStore.h"
#include "SendHistory.h"
#include "SendMode.h"
#include "StatusFigures.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class Announcer;
class LogView;
class PastedText;
class PortSender;
class QMainWindow;
class SendRow;
class SentLines;
class StatusBarView;
class TSercado;

class BoardTalk : public QObject {
    Q_OBJECT
public:
    // What the port list and the speed list have chosen.
    struct Choice {
        QString port;      // "COM1"; empty when no port is chosen
        quint32 speed = 0; // in bit/s
    };

    // What the window gives, all of it living as long as the window.
    struct Window {
        // The row's first parent, the message boxes' owner, and where Ctrl+Shift+B works.
        QMainWindow* widget = nullptr;
        TSercado* port = nullptr;
        LogView* log = nullptr;
        Announcer* announcer = nullptr;
        // What the window is doing, asked when it matters: whether it monitors at every refresh
        // of the status bar, so it must be cheap to answer.
        std::function<bool()> monitoring;     // from Start to Stop, asleep or not
        std::function<bool()> sentLinesShown; // View > Sent Lines
        // The lists' choice: asked at the start, and whenever the window tells of a new one.
        std::function<Choice()> choice;
        // The window's one way of adding a line of its own to the log: as bytes, or a status line
        // in the locale's character set.
        std::function<void(const QByteArray& line, qint64 arrivalMs, LogStore::Mark mark)> addLine;
        std::function<void(const QString& text)> addStatusLine;
    };

    explicit BoardTalk(Window window);

    SendRow* row() const { return row_; }
    PortSender* sender() const { return sender_; }
    StatusBarView* statusBar() const { return statusBar_; }

    // Enter or Send: the field's line, or in Hex mode its bytes, go to the board. While the port
    // is closed the text stays in the field, and the status bar says why; so it does when the hex
    // is wrong.
    void send();
    // Bytes alone, as a menu item (or a key in terminal mode) sends them: no line end, no sent
    // line, nothing while the port is closed; a queue too full to take them says so.
    void sendBytes(const QByteArray& bytes);
    // Reset or Ctrl+Shift+B: a break, while the port is open.
    void reset();

    // Called before the port is closed (Stop, the board gone), and after every Start, Stop, open
    // and close.
    void portClosing();
    void portStateChanged();
    // The port list's or the speed list's choice changed.
    void choiceChanged();
    void countReceived(qint64 bytes) { received_ += bytes; }
    void refreshStatusBar();
    // The log was cleared: the sent lines still to show are forgotten.
    void logCleared();

private:
    void connectRow();
    void addSentLine(const QByteArray& line, qint64 sentMs);
    void sendText();
    void sendHex();
    void modeChanged();
    // Marks the hex error the field holds while it is typed, or unmarks it.
    void checkHex();
    // Shows `reason` as the field's error in the status bar and says it; empty, takes it away.
    void showHexError(const QString& reason);
    // Takes the note of the field's error away, unless another note took its place.
    void dropHexNote();
    SendHistory& history();
    void walkHistory(bool older);
    void pageLog(int direction);
    void sendPasted(const QString& text);
    void sayPasteDropped(const PastedText& paste);
    bool fitsInQueue(const QByteArray& bytes);
    // `bytes` are `lines` on the wire.
    void queueLines(PastedText lines, const QByteArray& bytes);
    void takeChoice();
    StatusFigures figures() const;

    Window window_;
    SendRow* row_;
    PortSender* sender_;
    StatusBarView* statusBar_;
    SentLines* sentLines_;
    std::array<SendHistory, kSendModes> histories_; // each mode's lines apart
    QString hexNote_;                               // the note of the field's error, as shown
    qint64 received_ = 0;                           // bytes read from the board in this run
    Choice chosen_;                                 // as the window last said
    QString chosenDevice_;                          // the device the chosen port stands for now
    QString openPort_;                              // the port monitored, "COM1"
    QString portDevice_;                            // the device it was opened on
};
