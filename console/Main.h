#pragma once

// The one window: the Start/Stop control, the lists of drives, ports and speeds, the log, and the
// menus. Everything the program does happens in its event handlers, on the one UI thread; each
// handler runs guarded, so an error ends that handler in the error box and the program goes on.

#include "BoardTalk.h"
#include "LineAssembler.h"
#include "LogStore.h"
#include "LogViewLines.h"

#include <QMainWindow>
#include <QVariant>

#include <memory>

class Announcer;
class QComboBox;
class QPushButton;
class QTimer;
class FindBar;
class KernelNews;
class LogView;
class PortSender;
class SendRow;
class StatusBarView;
class TSercado;

namespace Ui {
class Form9;
}

class TForm9 : public QMainWindow {
    Q_OBJECT
    // First, so the controls exist before the state that refers to them.
    std::unique_ptr<Ui::Form9> ui;
    LogViewLines logLines_;

public:
    explicit TForm9(QWidget* parent = nullptr);
    ~TForm9() override;

    // The start-up sequence: caption, saved choices, drive and port lists, the first log line,
    // the colour theme. Run by the constructor.
    void FormCreate(QObject* Sender);

    // Refills the serial port list; returns the index of the entry to select.
    qint32 ComPortSetting();
    // The port list is about to open: refilled while monitoring is stopped.
    void ComboBox2Popup(QObject* Sender);

    // Start when the button reads "Start", else Stop.
    void Button1Click(QObject* Sender);
    // While monitoring: the presence watch, then what the board sent. Runs 50 ms after Start and
    // after each tick that found something; a tick that found nothing lets the window sleep until
    // the kernel has news of the port, the watch drive or the device folder.
    void Timer1Timer(QObject* Sender);

    void LFClick(QObject* Sender);
    void BsBlackClick(QObject* Sender);
    void LogClearClick(QObject* Sender);
    void CopyRightClick(QObject* Sender);
    // View menu: the find bar under the log; each received line after its arrival time (not
    // saved: off at every start).
    void FindClick(QObject* Sender);
    void TimeStampsClick(QObject* Sender);
    // View > Raw and View > Hex: the log shows every byte as received, or as a dump; one of the
    // two at most, and neither is saved.
    void ShowingClick(QObject* Sender);
    // View > Speak New Lines: a screen reader speaks the lines that arrive while the log's caret
    // follows the end (on at every start, not saved).
    void SpeakNewLinesClick(QObject* Sender);

    // View menu: the log's text a step larger or smaller, or back to its size at start (not
    // saved). The lines rewrap; the caret and the view's place stay.
    void TextSizeClick(QObject* Sender);

    // The send row's Send and Reset, done by BoardTalk (Sending.cpp).
    void SendClick(QObject* Sender);
    void ResetClick(QObject* Sender);

    // Board menu: the item's byte (its Tag) sent alone, through the send row's sender; DTR or RTS
    // raised or dropped as the item's check now says, and noted in the log. Reset Board is
    // ResetClick, LogClear LogClearClick.
    void SendByteClick(QObject* Sender);
    void ModemLineClick(QObject* Sender);

    // Shows the current received line: Flag true ends it.
    void AddMemo(bool Flag);

    // The line ending the receive path uses now: the checked LineControl item.
    LineMode lineControlMode() const;

    // The about box's text, three lines joined by CR LF.
    static QString aboutText();

    QComboBox* ComboBox1() const;
    QComboBox* ComboBox2() const;
    QComboBox* ComboBox3() const;
    QPushButton* Button1() const;
    LogView* Memo1() const;
    FindBar* findBar() const { return findBar_; }
    QTimer* Timer1() const { return Timer1_; }
    TSercado* Sercado() const { return Sercado_; }
    SendRow* sendRow() const;
    PortSender* portSender() const;
    StatusBarView* statusBarView() const;
    // The one way the window speaks to a screen reader beyond what the focus shows.
    Announcer* announcer() const { return announcer_; }

    bool ConnectFlag = false;
    LineAssembler Receive;

private:
    void Start();
    void Stop();
    void FillDriveList(int savedDrive);
    void FitToScreen();
    int LeastHeight() const;
    void AddTextSizeKeys();
    void SetLogFontSize(int pixels);
    void WakeUp();
    void SleepUntilNews();
    bool WatchBoard();
    bool WatchDrivePresent() const;
    bool BoardDevicePresent() const;
    void ReconnectBoard();
    void DisconnectBoard();
    void ReadWaitingBytes();
    // The one way the window adds a line of its own to the log (a status line, a sent line): the
    // board's line still arriving ends before it, and the board's next byte starts a line after
    // it. `mark` says what the line means to the lines after it.
    void AddLogLine(const QByteArray& line, qint64 arrivalMs = LogStore::kNoArrival,
                    LogStore::Mark mark = {});
    // A status line, in the locale's character set, as the board's lines are read.
    void AddLogLine(const QString& text, LogStore::Mark mark = {});
    void CheckLineControl(int tag);
    void CheckColour(int tag);
    void GroupRadioItems();
    void MakeMenuBarReachable();
    void ConnectHandlers();
    void ConnectBoardMenu();
    // After Start, Stop and every open and close: the send row and the Board menu follow the port.
    void PortStateChanged();
    void ShowPortInBoardMenu();
    void AddFindBar();
    // What the log has a screen reader say from anywhere in the window (LogSpeaking.cpp).
    void AddLogSpeaking();
    void SayNewestLine();
    void SayThis(const QString& text);

    TSercado* Sercado_;
    QTimer* Timer1_;
    KernelNews* news_;
    Announcer* announcer_;
    bool monitoring_ = false; // from Start to Stop, asleep or not
    FindBar* findBar_ = nullptr;
    QVariant portPickedByUser_; // the port name of the entry the user last picked, if any
    // The chosen drive entry's bit in GetLogicalDrives(), 0 while no entry is chosen. It follows
    // ComboBox1, so that a tick need not ask the list's model for it.
    quint32 watchedDriveBit_ = 0;

    // Talking to the board and the status bar (Sending.cpp).
    void AddBoardTalk();
    BoardTalk::Choice chosenPortAndSpeed() const;
    // Goes before the window's children: its sender lets go of the port before the component, a
    // child made before it, closes it.
    std::unique_ptr<BoardTalk> talk_;
};
