// While monitoring runs and nothing happens, the window sleeps: no tick, no timer, no paint. The
// kernel's news of the port, the watch drive and the device folder wakes it, and everything a
// 50 ms tick would have noticed is noticed. The real window on the event loop, a pseudo-terminal
// board, no tick run by hand.

#include "CaretRest.h"
#include "ConsoleFixture.h"
#include "FindBar.h"
#include "KernelNews.h"
#include "LogView.h"
#include "PaintRecorder.h"
#include "PortSender.h"
#include "PtyBoard.h"
#include "SendField.h"
#include "SendRow.h"
#include "Sercado.h"

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// How long the window is watched for ticks that should not come. A window that still ticks every
// 50 ms shows five in this time, whatever the load.
constexpr int kQuietMs = 250;
// The limit for what must happen (a line, a reconnection): generous, for a loaded machine.
constexpr int kLimitMs = 10000;

// Timers of the window and everything in it, as the event dispatcher holds them.
int timersOf(QObject* root) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    int timers = int(dispatcher->registeredTimers(root).size());
    for (QObject* child : root->findChildren<QObject*>())
        timers += int(dispatcher->registeredTimers(child).size());
    return timers;
}

// Every tick the window runs, from Timer1 or on the kernel's news.
class TickCount {
public:
    explicit TickCount(TForm9& form)
        : timer_(form.Timer1(), &QTimer::timeout),
          news_(form.findChild<KernelNews*>(), &KernelNews::arrived) {}
    int ticks() const { return int(timer_.count() + news_.count()); }

private:
    QSignalSpy timer_;
    QSignalSpy news_;
};

const QString kDisconnected = QStringLiteral("DisConnected mbed  2014-12-15 14:50.59");
const QString kConnected = QStringLiteral("Connected mbed  2014-12-15 14:50.59");

class Asleep : public ConsoleFixture {
protected:
    // A shown window started on `board`, watching the board's drive.
    std::unique_ptr<TForm9> startOn(PtyBoard& board, bool driveThere = true) {
        board.installAs("ttyACM0");
        auto form = makeWindow();
        watchBoardDrive(*form);
        if (!driveThere)
            mounts.unmount(kBoardDrive);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        clickStartStop(*form);
        EXPECT_TRUE(errors.isEmpty());
        return form;
    }

    static bool asleep(TForm9& form) {
        return !form.Timer1()->isActive() && form.findChild<KernelNews*>()->listening();
    }

    // Runs the event loop until the window has fallen asleep.
    static bool fallsAsleep(TForm9& form) {
        return QTest::qWaitFor([&] { return asleep(form); }, kLimitMs);
    }

    // Runs the event loop until `done`.
    static bool waitUntil(const std::function<bool()>& done) {
        return QTest::qWaitFor(done, kLimitMs);
    }

    // The window asleep, and nothing run while the event loop turns for a while.
    static void expectQuiet(TForm9& form) {
        ASSERT_TRUE(fallsAsleep(form));
        const TickCount count(form);
        QTest::qWait(kQuietMs);
        EXPECT_EQ(count.ticks(), 0) << "ticks while nothing happened";
        EXPECT_EQ(timersOf(&form), 0) << "a timer runs while nothing happens";
        EXPECT_TRUE(asleep(form));
    }

    static QString lastLine(const TForm9& form) { return logLines(form).last(); }
};

TEST_F(Asleep, ASilentBoardWakesNothingAndItsLineShows) {
    PtyBoard board;
    auto form = startOn(board);
    ASSERT_TRUE(fallsAsleep(*form));
    PaintRecorder logPaints(form->Memo1()->viewport());
    PaintRecorder windowPaints(form.get());
    const QStringList lines = logLines(*form);
    const QString title = form->windowTitle();

    expectQuiet(*form);
    EXPECT_EQ(logPaints.paints, 0);
    EXPECT_EQ(windowPaints.paints, 0);
    EXPECT_EQ(logLines(*form), lines);
    EXPECT_EQ(form->windowTitle(), title);

    ASSERT_TRUE(board.sendNoWait("spoke\n"));
    ASSERT_TRUE(waitUntil([&] { return lastLine(*form) == "spoke"; }));
    ASSERT_TRUE(waitUntil([&] { return logPaints.paints > 0; }));
    expectQuiet(*form);
    ASSERT_TRUE(board.sendNoWait("again\n"));
    ASSERT_TRUE(waitUntil([&] { return lastLine(*form) == "again"; }));
    EXPECT_TRUE(errors.isEmpty());
}

// Each way a board goes while silent is noticed without a byte arriving, the window sleeps while
// it is away, and its return (under a new kernel name where the device went) reopens the port.
TEST_F(Asleep, ABoardGoingAndComingBackWhileSilentIsNoticed) {
    struct Case {
        const char* name;
        std::function<void(MountTable&, PtyBoard&)> go;
        std::function<void(MountTable&, PtyBoard&)> comeBack;
    };
    const Case cases[] = {
        {"hang-up, the drive staying", [](MountTable&, PtyBoard& board) { board.hangUp(); },
         [](MountTable&, PtyBoard& board) {
             board.unplug();
             board.plugInAs("ttyACM1");
         }},
        {"unplugged, drive and device",
         [](MountTable& mounts, PtyBoard& board) {
             board.unplug();
             mounts.unmount(kBoardDrive);
         },
         [](MountTable& mounts, PtyBoard& board) {
             board.plugInAs("ttyACM1");
             mounts.mount(kBoardDrive);
         }},
        {"the drive unmounted", [](MountTable& mounts, PtyBoard&) { mounts.unmount(kBoardDrive); },
         [](MountTable& mounts, PtyBoard&) { mounts.mount(kBoardDrive); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyBoard board;
        auto form = startOn(board);
        expectQuiet(*form);

        c.go(mounts, board);
        ASSERT_TRUE(waitUntil([&] { return !form->Sercado()->Connect(); }));
        EXPECT_EQ(logLines(*form).mid(2), QStringList{kDisconnected});
        EXPECT_EQ(form->Button1()->text(), "Stop");
        expectQuiet(*form);

        c.comeBack(mounts, board);
        ASSERT_TRUE(waitUntil([&] { return form->Sercado()->Connect(); }));
        EXPECT_EQ(logLines(*form).mid(2), (QStringList{kDisconnected, kConnected}));
        expectQuiet(*form);
        ASSERT_TRUE(board.sendNoWait("back\n"));
        ASSERT_TRUE(waitUntil([&] { return lastLine(*form) == "back"; }));
        EXPECT_TRUE(errors.isEmpty());
    }
}

TEST_F(Asleep, StartWithTheWatchDriveAlreadyAbsentClosesThePortAndSleeps) {
    PtyBoard board;
    auto form = startOn(board, false);
    ASSERT_TRUE(waitUntil([&] { return !form->Sercado()->Connect(); }));
    EXPECT_EQ(logLines(*form).mid(2), QStringList{kDisconnected});
    expectQuiet(*form);
    mounts.mount(kBoardDrive);
    ASSERT_TRUE(waitUntil([&] { return form->Sercado()->Connect(); }));
    expectQuiet(*form);
}

TEST_F(Asleep, AnotherWatchDriveChosenWhileAsleepTakesEffect) {
    mounts.mount("/media/ann/OTHER");
    PtyBoard board;
    auto form = startOn(board);
    expectQuiet(*form);
    const TickCount woken(*form);
    mounts.unmount("/media/ann/OTHER");
    ASSERT_TRUE(waitUntil([&] { return woken.ticks() > 0; })) << "any mount change wakes it";
    expectQuiet(*form);
    EXPECT_TRUE(form->Sercado()->Connect());
    form->ComboBox1()->setCurrentIndex(form->ComboBox1()->findText("E Drive (/media/ann/OTHER)"));
    ASSERT_GE(form->ComboBox1()->currentIndex(), 0);
    ASSERT_TRUE(waitUntil([&] { return !form->Sercado()->Connect(); }));
    EXPECT_EQ(logLines(*form).mid(2), QStringList{kDisconnected});
    expectQuiet(*form);
}

// More than the 4096 bytes the port's input queue holds, in one burst after a silence: the window
// wakes at the first bytes and ticks until it has taken all.
TEST_F(Asleep, ABurstLargerThanTheInputQueueAfterASilenceLosesNothing) {
    PtyBoard board;
    auto form = startOn(board);
    expectQuiet(*form);
    QByteArray burst;
    QStringList expected;
    for (int i = 0; i < 250; ++i) {
        const QByteArray line = QByteArray::number(i).rightJustified(79, '.');
        burst += line + '\n';
        expected.append(QString::fromLatin1(line));
    }
    ASSERT_GT(burst.size(), 4 * 4096);
    const int before = form->Memo1()->lineCount();
    // The board writes on a thread of its own: the window reads on this one meanwhile.
    std::atomic<bool> sent{false};
    std::thread writer([&] { sent = board.sendNoWait(burst, kLimitMs); });
    const bool allShown =
        waitUntil([&] { return form->Memo1()->lineCount() >= before + expected.size(); });
    writer.join();
    ASSERT_TRUE(sent);
    ASSERT_TRUE(allShown);
    EXPECT_EQ(logLines(*form).mid(before), expected);
    expectQuiet(*form);
}

TEST_F(Asleep, StopWhileAsleepLeavesNothingRunning) {
    PtyBoard board;
    auto form = startOn(board);
    ASSERT_TRUE(fallsAsleep(*form));
    const TickCount count(*form);
    clickStartStop(*form);
    const QStringList lines = logLines(*form);
    EXPECT_EQ(lines.mid(2), (QStringList{"Close Com Port 2014-12-15 14:50.59", "", ""}));
    ASSERT_TRUE(board.sendNoWait("late\n"));
    mounts.unmount(kBoardDrive);
    QTest::qWait(kQuietMs);
    EXPECT_EQ(count.ticks(), 0);
    EXPECT_EQ(timersOf(form.get()), 0);
    EXPECT_FALSE(form->findChild<KernelNews*>()->listening());
    EXPECT_EQ(logLines(*form), lines);
}

// An open find bar counts the lines that arrive, and rests once it has counted them; its field's
// caret rests too.
TEST_F(Asleep, AnOpenFindBarRestsOnceItHasCounted) {
    PtyBoard board;
    auto form = startOn(board);
    ASSERT_TRUE(board.sendNoWait("temp=20\nquiet\n"));
    ASSERT_TRUE(waitUntil([&] { return lastLine(*form) == "quiet"; }));
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    auto* findText = form->findChild<QLineEdit*>("FindText");
    auto* caret = findText->findChild<CaretRest*>();
    ASSERT_NE(caret, nullptr) << "the find field's caret rests as the send field's does";
    caret->setBlinkMs(300);
    QTest::keyClicks(findText, "temp");
    ASSERT_TRUE(waitUntil([&] { return form->findBar()->status() == "1 of 1"; }));
    ASSERT_TRUE(waitUntil([&] { return caret->resting(); }));
    expectQuiet(*form);

    ASSERT_TRUE(board.sendNoWait("temp=21\n"));
    ASSERT_TRUE(waitUntil([&] { return form->findBar()->status() == "1 of 2"; }))
        << form->findBar()->status().toStdString();
    expectQuiet(*form);
}

// With the send field focused its caret blinks for a while after a key, then rests, and the
// window sleeps as it does with nothing focused; after a send, the write notifier is off again
// once the line has gone, and the window sleeps again.
TEST_F(Asleep, TheSendFieldFocusedAndASentLineLeaveNothingRunning) {
    PtyBoard board;
    auto form = startOn(board);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    SendField* field = form->sendRow()->field();
    auto* caret = field->findChild<CaretRest*>();
    ASSERT_NE(caret, nullptr);
    caret->setBlinkMs(300);
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return caret->resting(); }));
    expectQuiet(*form);

    QTest::keyClicks(field, "led on");
    EXPECT_FALSE(caret->resting()) << "a key wakes the caret";
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(board.receive(kLimitMs, 8), "led on\r\n");
    EXPECT_FALSE(form->portSender()->notifierOn());
    ASSERT_TRUE(waitUntil([&] { return caret->resting(); }));
    expectQuiet(*form);
    EXPECT_TRUE(errors.isEmpty());
}

// Where the device folder cannot be watched (inotify refused, or here the folder gone), the window
// asks about the board once a second while it sleeps, and still finds it back.
TEST_F(Asleep, ADeviceFolderThatCannotBeWatchedIsAskedAboutOnceASecond) {
    PtyBoard board;
    auto form = startOn(board);
    ASSERT_TRUE(fallsAsleep(*form));
    const QString devRoot = board.tree().devRoot();
    ASSERT_TRUE(QDir(devRoot).removeRecursively());
    ASSERT_TRUE(waitUntil([&] { return !form->Sercado()->Connect(); }));
    ASSERT_TRUE(waitUntil([&] { return form->Timer1()->interval() == 1000; }));
    const TickCount count(*form);
    ASSERT_TRUE(waitUntil([&] { return count.ticks() >= 1; }));
    EXPECT_EQ(form->Timer1()->interval(), 1000) << "a tick that found nothing asks again later";

    ASSERT_TRUE(QDir().mkpath(devRoot));
    board.tree().linkDevice("ttyACM0", board.slavePath());
    ASSERT_TRUE(waitUntil([&] { return form->Sercado()->Connect(); }));
    EXPECT_EQ(logLines(*form).mid(2), (QStringList{kDisconnected, kConnected}));
    expectQuiet(*form);
}

} // namespace
