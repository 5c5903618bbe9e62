// The send row and the status bar on their own, in a bare window that answers for itself: they
// show and do what the window says and what the port does, and add to the log only through the
// window's way of adding a line. And the real window's side: what it tells them, and its closing in
// the middle of a break.

#include "Announcer.h"
#include "BoardTalk.h"
#include "ConsoleFixture.h"
#include "LogView.h"
#include "PtyBoard.h"
#include "SendField.h"
#include "SendRow.h"
#include "Sercado.h"
#include "StatusBarView.h"
#include "SysfsTree.h"
#include "environment.h"

#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>

#include <fcntl.h>

namespace {

class Talk : public ConsoleFixture {
protected:
    struct Added {
        QByteArray line;
        qint64 arrivalMs;
        LogStore::Mark mark;
        bool operator==(const Added& o) const {
            return line == o.line && arrivalMs == o.arrivalMs && mark == o.mark;
        }
    };

    Talk() {
        board.installAs("ttyACM0");
        port->ApplyDesignValues();
        port->SetPort(1);
        port->SetBaudRate(115200);
        BoardTalk::Window given;
        given.widget = &window;
        given.port = port;
        given.log = log;
        given.announcer = announcer;
        given.monitoring = [this] { return monitoring; };
        given.sentLinesShown = [this] { return sentLinesShown; };
        given.choice = [this] { return chosen; };
        given.addLine = [this](const QByteArray& line, qint64 arrivalMs, LogStore::Mark mark) {
            added.append({line, arrivalMs, mark});
        };
        given.addStatusLine = [this](const QString& text) { statusLines.append(text); };
        talk = std::make_unique<BoardTalk>(std::move(given));
    }

    QString label(const char* name) const {
        return window.statusBar()->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    void openPort() {
        ASSERT_GE(port->Open(), 0);
        talk->portStateChanged();
    }

    void sendLine(const QString& text) {
        talk->row()->field()->setText(text);
        talk->send();
    }

    PtyBoard board;
    QMainWindow window;
    TSercado* port = new TSercado(&window);
    LogView* log = new LogView(&window);
    Announcer* announcer = new Announcer(&window);
    bool monitoring = false;
    bool sentLinesShown = false;
    BoardTalk::Choice chosen{QStringLiteral("COM1"), 57600};
    QList<Added> added;
    QStringList statusLines;
    std::unique_ptr<BoardTalk> talk;
};

TEST_F(Talk, TheStatusBarShowsWhatTheWindowSaysAndWhatThePortDoes) {
    const QString device = board.devicePath();
    const struct {
        const char* what;
        bool monitoring;
        bool choiceTold; // the window tells of a new choice
        const char* chosenPort;
        quint32 chosenSpeed;
        bool portOpen;
        const char* stateShown;
        QString portShown;
        const char* speedShown;
    } steps[] = {
        {"stopped: the lists' choice at the start", false, false, "COM1", 57600, false, "Stopped",
         "COM1 " + device, "57600 bit/s"},
        {"stopped: another choice, of no device", false, true, "COM9", 9600, false, "Stopped",
         "COM9", "9600 bit/s"},
        {"monitoring: the port open, whatever the lists say", true, false, "COM9", 9600, true,
         "Monitoring", "COM1 " + device, "115200 bit/s"},
        {"monitoring, the port closed: the board away", true, false, "COM9", 9600, false,
         "Board away", "COM1", "115200 bit/s"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        monitoring = s.monitoring;
        chosen = {QString::fromLatin1(s.chosenPort), s.chosenSpeed};
        if (s.choiceTold)
            talk->choiceChanged();
        else
            talk->refreshStatusBar();
        if (s.portOpen && !port->Connect())
            openPort();
        if (!s.portOpen && port->Connect()) {
            talk->portClosing();
            port->Close();
            talk->portStateChanged();
        }
        EXPECT_EQ(label("StatusState"), s.stateShown);
        EXPECT_EQ(label("StatusPort"), s.portShown);
        EXPECT_EQ(label("StatusSpeed"), s.speedShown);
        EXPECT_EQ(talk->row()->sendButton()->isEnabled(), s.portOpen);
    }
}

// The window's one way of adding a line keeps a line of the program's own apart from the board's
// and ends the board's line before it: a line put into the log by any other way would lose that.
TEST_F(Talk, SentAndStatusLinesGoThroughTheWindowsWayOfAddingALine) {
    monitoring = true;
    openPort();
    sendLine("quiet");
    EXPECT_EQ(board.receive(1000, 7), "quiet\r\n");
    EXPECT_EQ(added, QList<Added>{}) << "the window said Sent Lines is off";

    sentLinesShown = true;
    sendLine("version");
    EXPECT_EQ(board.receive(1000, 9), "version\r\n");
    const qint64 sentMs = platform::environment().localMsecs();
    EXPECT_EQ(added, (QList<Added>{{"> version", sentMs, LogStore::Own}}));

    talk->reset();
    EXPECT_EQ(statusLines, QStringList{"Reset Board " + kStamp});
    EXPECT_EQ(log->lineCount(), 0) << "nothing added to the log behind the window's back";
}

class InTheWindow : public ConsoleFixture {};

// While stopped the status bar shows what the lists choose, as soon as they choose it: the window
// tells of a new choice, with no tick to come.
TEST_F(InTheWindow, AnotherPortOrSpeedChosenWhileStoppedShowsAtOnce) {
    PtyBoard board;
    board.installAs("ttyACM0");
    PtyBoard second;
    second.installInto(board.tree(), "ttyACM1");
    auto form = makeWindow();
    const auto shown = [&form](const char* name) {
        return form->statusBar()->findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    ASSERT_EQ(form->ComboBox2()->count(), 2);
    form->ComboBox3()->setCurrentIndex(2);
    EXPECT_EQ(shown("StatusSpeed"), "115200 bit/s");
    const int other = 1 - form->ComboBox2()->currentIndex();
    form->ComboBox2()->setCurrentIndex(other);
    const QString port = form->ComboBox2()->itemData(other).toString();
    const QString device = other == 0 ? board.devicePath() : second.devicePath();
    EXPECT_EQ(shown("StatusPort"), port + u' ' + device);
}

// With no port to choose, no choice of a port ever changes; the speed list's first choice is
// shown all the same.
TEST_F(InTheWindow, WithNoPortTheStatusBarShowsTheChosenSpeed) {
    SysfsTree noPorts;
    noPorts.useAsEnvironment();
    auto form = makeWindow();
    ASSERT_EQ(form->ComboBox2()->count(), 0);
    form->statusBarView()->refresh();
    const auto* bar = form->statusBar();
    EXPECT_EQ(bar->findChild<QLabel*>("StatusPort")->text(), "No serial port");
    EXPECT_EQ(bar->findChild<QLabel*>("StatusSpeed")->text(), "9600 bit/s");
}

// The sender lets go of the port before the port is closed: the break it holds is ended on the
// line it was raised on, not on a descriptor already closed (or by then another file's).
TEST_F(InTheWindow, ClosedInTheMiddleOfABreakEndsTheBreakWhileThePortIsStillOpen) {
    PtyBoard board;
    board.installAs("ttyACM0");
    auto form = makeWindow();
    watchBoardDrive(*form);
    clickStartStop(*form);
    ASSERT_TRUE(form->Sercado()->Connect());
    QList<std::pair<bool, bool>> breaks; // on, and whether the descriptor was open then
    platform::environment().breakSet = [&](int fd, bool on) {
        breaks.append({on, fcntl(fd, F_GETFD) != -1});
    };
    form->ResetClick(nullptr);
    form.reset();
    platform::environment().breakSet = {};
    EXPECT_EQ(breaks, (QList<std::pair<bool, bool>>{{true, true}, {false, true}}));
}

} // namespace
