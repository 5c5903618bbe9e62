// The board presence watch: the board's drive going and coming back closes and reopens the port
// while monitoring runs.

#include "ConsoleFixture.h"
#include "HoldingChild.h"
#include "LogView.h"
#include "PtyBoard.h"
#include "Sercado.h"

#include <QComboBox>
#include <QPushButton>

namespace {

// Sets up one pseudo-terminal board and one watched drive per test, and moves them independently:
// the device through `board`, the drive through `mounts`. A change takes effect in the window when
// a test runs a tick, so each test arranges the state first, ticks, then reads the port, the
// caption, the log and the recorded errors.
class Watch : public ConsoleFixture {
protected:
    // A window watching the board's drive, started on the board.
    std::unique_ptr<TForm9> startWatching() {
        // The board is installed before Start so there is a port to open, and the drive is chosen
        // before Start so the first tick already watches it.
        board.installAs("ttyACM0");
        auto form = makeWindow();
        watchBoardDrive(*form);
        clickStartStop(*form);
        // EXPECT, since ASSERT cannot be used in a function that returns a value; a port that
        // failed to open is reported but the test goes on.
        EXPECT_TRUE(form->Sercado()->Connect());
        return form;
    }

    // Device and drive both go before the next tick, so the window meets them as one departure.
    void unplug() {
        board.unplug();
        mounts.unmount(kBoardDrive);
    }

    void plugBackAs(const char* kernelName) {
        board.plugInAs(kernelName);
        mounts.mount(kBoardDrive);
    }

    // Drops the two log lines that Start leaves, so an untouched session gives an empty list.
    QStringList linesAfterStart(const TForm9& form) { return logLines(form).mid(2); }

    // Outlives the window: a test's local form is destroyed before the fixture's members.
    PtyBoard board;
};

const QString kClosedCaption = QStringLiteral("Com Close  Vantiro Version 1.03");
const QString kOpenCaption = QStringLiteral("Com Open  Vantiro Version 1.03");

TEST_F(Watch, UnplugClosesAndReplugReopensUnderANewName) {
    auto form = startWatching();
    unplug();
    tick(*form);
    EXPECT_FALSE(form->Sercado()->Connect());
    EXPECT_FALSE(form->ConnectFlag);
    EXPECT_EQ(form->windowTitle(), kClosedCaption);
    EXPECT_EQ(form->Button1()->text(), "Stop");
    EXPECT_EQ(linesAfterStart(*form), QStringList{"DisConnected mbed  " + kStamp});

    // The drive is still away, so this tick sees no change; the loss is logged on the change, not
    // once per tick.
    tick(*form);
    EXPECT_EQ(linesAfterStart(*form).size(), 1) << "nothing more while the drive is away";

    // A name other than ttyACM0, so reopening the name used at Start would not pass.
    plugBackAs("ttyACM1");
    tick(*form);
    EXPECT_TRUE(form->Sercado()->Connect());
    EXPECT_EQ(form->windowTitle(), kOpenCaption);
    ASSERT_TRUE(board.send("back\n"));
    ASSERT_TRUE(tickUntilLastLine(*form, "back"));
    EXPECT_EQ(linesAfterStart(*form),
              (QStringList{"DisConnected mbed  " + kStamp, "Connected mbed  " + kStamp, "back"}));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Watch, StartWhileTheDriveIsAwayClosesAtTheFirstTick) {
    board.installAs("ttyACM0");
    auto form = makeWindow();
    watchBoardDrive(*form);
    // The drive goes only after it was chosen, and the device stays: Start therefore still opens
    // the port, and the first tick closes it.
    mounts.unmount(kBoardDrive);
    clickStartStop(*form);
    ASSERT_TRUE(form->Sercado()->Connect());
    tick(*form);
    EXPECT_FALSE(form->Sercado()->Connect());
    EXPECT_EQ(form->windowTitle(), kClosedCaption);
    EXPECT_EQ(form->Button1()->text(), "Stop");
    mounts.mount(kBoardDrive);
    tick(*form);
    EXPECT_TRUE(form->Sercado()->Connect());
    EXPECT_EQ(form->windowTitle(), kOpenCaption);
    EXPECT_EQ(linesAfterStart(*form),
              (QStringList{"DisConnected mbed  " + kStamp, "Connected mbed  " + kStamp}));
}

// The default watch drive never goes ("C Drive (/)"), and a board whose serial side resets keeps
// its drive: the device hanging up is the board going all the same.
TEST_F(Watch, HangUpWithTheDriveStayingIsTheBoardGoingAndItsReturnReopens) {
    // Not startWatching(), which would choose the board's drive; the default choice has to stay in
    // place here.
    board.installAs("ttyACM0");
    auto form = makeWindow();
    ASSERT_EQ(form->ComboBox1()->currentText(), "C Drive (/)");
    clickStartStop(*form);
    ASSERT_TRUE(form->Sercado()->Connect());
    ASSERT_TRUE(board.send("last words\n"));
    ASSERT_TRUE(tickUntilLastLine(*form, "last words"));
    board.hangUp();
    // Ticks until the port closes rather than once, so the test does not depend on which tick
    // notices the hang-up.
    ASSERT_TRUE(tickUntil(*form, [&] { return !form->Sercado()->Connect(); }));
    EXPECT_EQ(linesAfterStart(*form), (QStringList{"last words", "DisConnected mbed  " + kStamp}));
    EXPECT_EQ(form->windowTitle(), kClosedCaption);
    EXPECT_FALSE(form->ConnectFlag);
    tick(*form);
    EXPECT_TRUE(errors.isEmpty()) << "no error box while the device is away";

    // The same name again, then a new one. Each pass ends with a hang-up, so the next begins with
    // the port closed.
    for (const char* kernelName : {"ttyACM0", "ttyACM1"}) {
        SCOPED_TRACE(kernelName);
        board.unplug();
        board.plugInAs(kernelName);
        tick(*form);
        ASSERT_TRUE(form->Sercado()->Connect());
        EXPECT_EQ(form->windowTitle(), kOpenCaption);
        ASSERT_TRUE(board.send(QByteArray("on ") + kernelName + "\n"));
        ASSERT_TRUE(tickUntilLastLine(*form, QString("on ") + kernelName));
        // The line before the last. After the first pass the log has six lines (two from Start,
        // "last words", DisConnected, Connected, "on ttyACM0"), so this takes index 4.
        EXPECT_EQ(logLines(*form).mid(logLines(*form).size() - 2, 1),
                  QStringList{"Connected mbed  " + kStamp});
        board.hangUp();
        ASSERT_TRUE(tickUntil(*form, [&] { return !form->Sercado()->Connect(); }));
    }
    EXPECT_TRUE(errors.isEmpty());
}

// A reopen that fails (here: another program took the port as the board came back) is noted in
// the log and shown once; it is tried again when the board has gone and come back, never on every
// tick.
TEST_F(Watch, FailedReopenIsLoggedShownOnceAndRetriedAtTheNextReturn) {
    auto form = startWatching();
    unplug();
    tick(*form);
    plugBackAs("ttyACM1");
    {
        // Takes the port after the board is back but before the tick that tries to open it; the
        // child's lifetime is this block.
        HoldingChild prober(board.devicePath());
        ASSERT_TRUE(prober.held());
        tick(*form);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.first().message, "Com Port Open Error");
        EXPECT_TRUE(errors.first().detail.contains("in use"))
            << errors.first().detail.toStdString();
        // The failure line stands in place of the usual "Connected mbed" line, and has no space
        // before the stamp.
        EXPECT_EQ(linesAfterStart(*form),
                  (QStringList{"DisConnected mbed  " + kStamp,
                               "Connected mbed Comport Open Error" + kStamp}));
        EXPECT_FALSE(form->Sercado()->Connect());
        EXPECT_EQ(form->Button1()->text(), "Stop");
    }
    tick(*form);
    tick(*form);
    EXPECT_EQ(errors.size(), 1) << "not retried while the board stays";
    EXPECT_FALSE(form->Sercado()->Connect());

    // A full departure seen by a tick, then a return: that new change is what allows a second
    // attempt.
    unplug();
    tick(*form);
    plugBackAs("ttyACM2");
    tick(*form);
    EXPECT_TRUE(form->Sercado()->Connect());
    EXPECT_EQ(linesAfterStart(*form).last(), "Connected mbed  " + kStamp);
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(Watch, DriveBackWithoutItsDeviceOpensNothingAndShowsNoError) {
    auto form = startWatching();
    unplug();
    tick(*form);
    mounts.mount(kBoardDrive); // the drive is back, the serial port is not
    // Unlike a port held by another program, a missing device gives neither an error nor a log
    // line, however many ticks pass.
    tick(*form);
    tick(*form);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(form->Sercado()->Connect());
    // The drive does not change now; the device appearing is enough for the next tick to reopen.
    board.plugInAs("ttyACM1");
    tick(*form);
    EXPECT_TRUE(form->Sercado()->Connect());
    EXPECT_EQ(linesAfterStart(*form),
              (QStringList{"DisConnected mbed  " + kStamp, "Connected mbed  " + kStamp}));
}

// No tick runs between the two mount changes, so the next one finds the same state as before and
// the port stays open.
TEST_F(Watch, DriveGoneAndBackBetweenTicksChangesNothing) {
    auto form = startWatching();
    mounts.unmount(kBoardDrive);
    mounts.mount(kBoardDrive);
    tick(*form);
    EXPECT_TRUE(form->Sercado()->Connect());
    EXPECT_TRUE(linesAfterStart(*form).isEmpty());
}

TEST_F(Watch, AnotherWatchDriveTakesEffectAtTheNextTick) {
    // Mounted before the window is made, so the drive list can offer it.
    mounts.mount("/media/ann/OTHER");
    auto form = startWatching();
    form->ComboBox1()->setCurrentIndex(form->ComboBox1()->findText("E Drive (/media/ann/OTHER)"));
    // findText() gives -1 when nothing matches, which would leave no drive selected and make the
    // rest meaningless.
    ASSERT_GE(form->ComboBox1()->currentIndex(), 0);
    // The drive watched at Start goes, but it is no longer the chosen one, so the port must stay
    // open.
    mounts.unmount(kBoardDrive);
    tick(*form);
    EXPECT_TRUE(form->Sercado()->Connect());
    mounts.unmount("/media/ann/OTHER");
    tick(*form);
    EXPECT_FALSE(form->Sercado()->Connect());
}

TEST_F(Watch, NoDriveToWatchMeansTheBoardCountsAsPresent) {
    mounts.writeRaw(QByteArray()); // no drive at all: an empty drive list
    auto form = startWatching();
    ASSERT_EQ(form->ComboBox1()->count(), 0);
    tick(*form);
    EXPECT_TRUE(form->Sercado()->Connect());
}

// The line the board was printing as it went ends there, as it came: what it prints once back is
// a line of its own, whether it went with its drive or hung up with the drive staying.
TEST_F(Watch, AHalfLineEndsWhenTheBoardGoes) {
    auto form = startWatching();
    ASSERT_TRUE(board.send("partial"));
    ASSERT_TRUE(tickUntilLastLine(*form, "partial"));
    unplug();
    tick(*form);
    plugBackAs("ttyACM1");
    tick(*form);
    ASSERT_TRUE(board.send("first after\n"));
    ASSERT_TRUE(tickUntil(*form, [&] { return logLines(*form).last() == "first after"; }));
    EXPECT_EQ(linesAfterStart(*form), (QStringList{"partial", "DisConnected mbed  " + kStamp,
                                                   "Connected mbed  " + kStamp, "first after"}));

    // The second way of going: the drive stays mounted and only the device hangs up, again in the
    // middle of a line.
    ASSERT_TRUE(board.send("prompt> "));
    ASSERT_TRUE(tickUntilLastLine(*form, "prompt> "));
    board.hangUp();
    ASSERT_TRUE(tickUntil(*form, [&] { return !form->Sercado()->Connect(); }));
    board.unplug();
    board.plugInAs("ttyACM2");
    tick(*form);
    ASSERT_TRUE(form->Sercado()->Connect());
    // A lone line end. Had the prompt still been open, this would merely finish it and add no
    // empty line.
    ASSERT_TRUE(board.send("\n"));
    ASSERT_TRUE(tickUntil(*form, [&] { return logLines(*form).last().isEmpty(); }));
    // Skips the four lines checked above: "partial", DisConnected, Connected and "first after".
    EXPECT_EQ(
        linesAfterStart(*form).mid(4),
        (QStringList{"prompt> ", "DisConnected mbed  " + kStamp, "Connected mbed  " + kStamp, ""}))
        << "a line end after the return is an empty line the board sent";
}

// The list has two drives here, so 1 is the last valid index and 2 the first one past the end;
// negative values fall back to 0 as well.
TEST_F(Watch, SavedDriveIndexOutOfRangeSelectsTheFirst) {
    const struct {
        QByteArray saved;
        int selected;
    } cases[] = {{"1", 1}, {"2", 0}, {"-1", 0}, {"99", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved.toStdString());
        // Written before the window is made, and a new window is made for each case, since the
        // saved index is applied at creation.
        settings.writeFile("[Setting]\nDrive=" + c.saved + "\n");
        auto form = makeWindow();
        EXPECT_EQ(form->ComboBox1()->currentIndex(), c.selected);
    }
}

} // namespace
