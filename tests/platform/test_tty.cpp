// The tty module on a pseudo-terminal standing for the board.

#include "HoldingChild.h"
#include "PtyBoard.h"
#include "PtyModemLines.h"
#include "QtPrinters.h"
#include "tty.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using platform::TtyCause;

namespace {

using Clock = std::chrono::steady_clock;

// The cast drops fractions of a millisecond, so 99.9 ms counts as 99 and a check for at least 100
// passes only after the full time. The steady clock keeps a change of the system time out of the
// measurement.
qint64 msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Far beyond any wait a test expects to end by itself, well within ctest's limit: a call that
// runs into it did not end for the reason the test gave it.
constexpr int kLongMs = 30000;

// A failure of a call on `path` that left `error`, and what it means.
struct FailureCase {
    // An empty path stands for a port number with no device behind it. It changes the meaning of
    // an errno: ENOENT is Gone with a path but Absent without one.
    const char* path;
    int error;
    TtyCause cause;
};

// A board's slave, opened by the module.
class OpenTty : public ::testing::Test {
protected:
    // A failed assertion here skips the test body but not TearDown, which then finds fd still at
    // -1 and closes nothing.
    void SetUp() override {
        const platform::TtyResult<int> opened = platform::openTty(board.slavePath());
        ASSERT_TRUE(opened) << std::strerror(opened.failure().error);
        fd = opened.value();
    }
    // Runs while the board still exists, since members are destroyed only after it. A test that
    // closes the descriptor itself must set fd to -1, or the same number would be closed twice.
    void TearDown() override {
        if (fd >= 0)
            platform::closeTty(fd);
    }

    // Hands out at most 4096 bytes a call, whatever size asks for. With the default time-out of 0
    // it takes only what is already there.
    QByteArray read(std::size_t size, int timeoutMs = 0) {
        char buffer[4096];
        const platform::TtyResult<std::size_t> got =
            platform::readTty(fd, buffer, std::min(size, sizeof buffer), timeoutMs);
        EXPECT_TRUE(got);
        return QByteArray(buffer, int(got.value()));
    }

    PtyBoard board;
    int fd = -1;
};

} // namespace

// Feeds the errnos straight to ttyFailure, without opening a device, so the mapping is checked for
// errors that a pseudo-terminal cannot be made to give. The errno and the path must come back
// unchanged beside the cause.
TEST(TtyFailure, TheCauseFollowsTheErrno) {
    // The errnos that the kernel's tty, cdc-acm and usb-serial drivers and flock() give.
    const FailureCase cases[] = {
        {"/dev/ttyACM0", EACCES, TtyCause::Denied},
        {"/dev/ttyACM0", EPERM, TtyCause::Denied},
        {"/dev/ttyACM0", EBUSY, TtyCause::Busy},
        {"/dev/ttyACM0", EWOULDBLOCK, TtyCause::Busy},
        {"/dev/ttyACM0", ENOENT, TtyCause::Gone},
        {"/dev/ttyACM0", ENODEV, TtyCause::Gone},
        {"/dev/ttyACM0", ENXIO, TtyCause::Gone},
        {"/dev/ttyACM0", EIO, TtyCause::Gone},
        {"/dev/ttyACM0", EMFILE, TtyCause::Other},
        {"", ENOENT, TtyCause::Absent},
        {"", EBADF, TtyCause::Other},
    };
    for (const FailureCase& c : cases) {
        const platform::TtyFailure failure =
            platform::ttyFailure(QString::fromLatin1(c.path), c.error);
        EXPECT_EQ(failure.cause, c.cause) << c.path << " " << std::strerror(c.error);
        EXPECT_EQ(failure.error, c.error);
        EXPECT_EQ(failure.path, QString::fromLatin1(c.path));
    }
}

TEST(TtyOpen, ASecondOpenerIsKeptOutUntilTheFirstCloses) {
    PtyBoard board;
    const platform::TtyResult<int> first = platform::openTty(board.slavePath());
    ASSERT_TRUE(first);
    const platform::TtyResult<int> second = platform::openTty(board.slavePath());
    ASSERT_FALSE(second);
    // Only the cause is compared, because a held lock (EWOULDBLOCK) and an exclusive tty (EBUSY)
    // both mean Busy, and either may stop the second opener.
    EXPECT_EQ(second.failure().cause, TtyCause::Busy) << std::strerror(second.failure().error);
    EXPECT_EQ(second.failure().path, board.slavePath());
    ASSERT_TRUE(platform::closeTty(first.value()));
    const platform::TtyResult<int> again = platform::openTty(board.slavePath());
    ASSERT_TRUE(again) << "the tty stays held after close";
    platform::closeTty(again.value());
}

// flock and TIOCEXCL keep out those who open after us; a device another program opened before,
// without a lock (cat, a script), is in use just the same.
TEST(TtyOpen, ADeviceAnotherProcessHasOpenIsNotShared) {
    PtyBoard board;
    {
        // The child takes no lock, so a module that relied on its own flock would get in. The
        // inner block ends the child's life before the second attempt below.
        HoldingChild reader(board.slavePath(), {.lock = false, .name = "cat"});
        // The child must have the slave open before the module tries, otherwise the module could
        // come first and succeed.
        ASSERT_TRUE(reader.held());
        const platform::TtyResult<int> opened = platform::openTty(board.slavePath());
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.failure().cause, TtyCause::Busy);
        EXPECT_EQ(opened.failure().error, EBUSY);
    }
    // Gone again: the device opens, and the failed attempt left no exclusive flag behind that
    // would keep the next opener out.
    const platform::TtyResult<int> opened = platform::openTty(board.slavePath());
    ASSERT_TRUE(opened) << std::strerror(opened.failure().error);
    platform::closeTty(opened.value());
}

TEST(TtyOpen, WhatCannotBeOpenedFailsWithItsPathAndCause) {
    // The three cases fail at different points: no path at all, a path that does not exist, and a
    // file that opens but turns out not to be a terminal.
    const FailureCase cases[] = {
        {"", ENOENT, TtyCause::Absent},
        {"/nonexistent/ttyACM0", ENOENT, TtyCause::Gone},
        {"/dev/null", ENOTTY, TtyCause::Other}, // no tty
    };
    for (const FailureCase& c : cases) {
        const platform::TtyResult<int> opened = platform::openTty(QString::fromLatin1(c.path));
        ASSERT_FALSE(opened) << c.path;
        // A failed open still has a value, and it must be -1, so that a caller who stores it never
        // holds a number that could be someone's descriptor.
        EXPECT_EQ(opened.value(), -1) << c.path;
        EXPECT_EQ(opened.failure().path, QString::fromLatin1(c.path));
        EXPECT_EQ(opened.failure().error, c.error) << c.path;
        EXPECT_EQ(opened.failure().cause, c.cause) << c.path;
    }
}

TEST(TtyOpen, AVanishedDeviceNodeFailsWithItsPath) {
    PtyBoard board;
    board.installAs(QStringLiteral("ttyACM0"));
    board.hangUp(); // the slave's node goes; the tree's node leads nowhere
    const platform::TtyResult<int> opened = platform::openTty(board.devicePath());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.failure().path, board.devicePath());
    // The errno is only printed: ENOENT, ENODEV, ENXIO and EIO all count as Gone when there is a
    // path, and this test does not depend on which one the dead node gives.
    EXPECT_EQ(opened.failure().cause, TtyCause::Gone) << std::strerror(opened.failure().error);
}

TEST(TtyDescriptor, OneTheModuleDidNotOpenIsLeftAlone) {
    int pipeFds[2];
    // Non-blocking, so that the last read of this test fails instead of hanging if one of the
    // calls has swallowed the byte.
    ASSERT_EQ(::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC), 0);
    ASSERT_EQ(::write(pipeFds[1], "x", 1), 1);
    const int fd = pipeFds[0];
    char byte = 0;
    // Generic because the calls return results of different types. The path must be empty, as the
    // module has none on record for a descriptor it did not open.
    const auto unknown = [](const auto& result) {
        return !result && result.failure().error == EBADF && result.failure().path.isEmpty();
    };
    EXPECT_TRUE(unknown(platform::readTty(fd, &byte, 1, 0)));
    EXPECT_TRUE(unknown(platform::writeTty(pipeFds[1], "y", 1, 0)));
    EXPECT_TRUE(unknown(platform::waitReadable(fd, 0)));
    EXPECT_TRUE(unknown(platform::bytesWaiting(fd)));
    EXPECT_TRUE(unknown(platform::bytesToSend(fd)));
    EXPECT_TRUE(unknown(platform::discardTty(fd)));
    EXPECT_TRUE(unknown(platform::readLineSettings(fd)));
    EXPECT_TRUE(unknown(platform::applyLineSettings(fd, {})));
    EXPECT_TRUE(unknown(platform::setDtr(fd, true)));
    EXPECT_TRUE(unknown(platform::setRts(fd, true)));
    EXPECT_TRUE(unknown(platform::setBreak(fd, true)));
    EXPECT_TRUE(unknown(platform::closeTty(fd)));
    EXPECT_TRUE(unknown(platform::closeTty(-1)));
    // One read settles both questions: a closed descriptor gives -1, and so does an empty pipe
    // whose write end is still open.
    ASSERT_EQ(::read(fd, &byte, 1), 1) << "the descriptor was closed or read";
    EXPECT_EQ(byte, 'x');
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

// Four bytes are asked for while two wait. A read that tried to fill its buffer would come back
// with "abcd" after about 30 ms instead of "ab" at once.
TEST_F(OpenTty, ReadReturnsWithWhatWaitsWithoutWaitingForTheRest) {
    ASSERT_TRUE(board.send("ab"));
    std::thread lateBoard([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        board.sendNoWait("cd");
    });
    EXPECT_EQ(read(4, kLongMs), "ab");
    // The thread uses the fixture's board, and destroying a thread that was not joined would end
    // the whole program.
    lateBoard.join();
}

TEST_F(OpenTty, ReadWaitsForTheFirstBytesAndReturnsWithThem) {
    std::thread lateBoard([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        board.sendNoWait("late");
    });
    const auto start = Clock::now();
    const QByteArray got = read(64, kLongMs);
    const qint64 took = msSince(start);
    lateBoard.join();
    EXPECT_FALSE(got.isEmpty());
    // Any non-empty beginning will do: the read may wake on "l" or "la" before the rest has
    // arrived.
    EXPECT_TRUE(QByteArray("late").startsWith(got)) << got.toStdString();
    EXPECT_LT(took, kLongMs) << "returned at its deadline, not with the first bytes";
}

TEST_F(OpenTty, ReadWithNothingComingGivesNothingAtItsDeadline) {
    const auto start = Clock::now();
    // Running out of time is not a failure: the helper expects success, and the result is simply
    // empty.
    EXPECT_EQ(read(64, 100), "");
    EXPECT_GE(msSince(start), 100);
    EXPECT_EQ(read(64, 0), "") << "a read without a time-out returns at once";
}

TEST_F(OpenTty, ASmallReadKeepsTheRestForTheNext) {
    // The reads below have no time-out, so all six bytes must be readable by the time send
    // returns.
    ASSERT_TRUE(board.send("abcdef"));
    EXPECT_EQ(read(2), "ab");
    // Six came and two were handed out, so four remain, wherever the module or the kernel keeps
    // them.
    EXPECT_EQ(platform::bytesWaiting(fd).value(), 4u);
    EXPECT_EQ(read(64), "cdef");
    EXPECT_EQ(platform::bytesWaiting(fd).value(), 0u);
    EXPECT_EQ(read(0), "");
}

// Two rounds for two places: after a partial read the rest may already sit in the module's own
// buffer, while "stale" has not been touched by any read. Flushing only the kernel's queue could
// leave "cdef" behind.
TEST_F(OpenTty, DiscardEmptiesTheQueueAndWhatWasReadAhead) {
    ASSERT_TRUE(board.send("abcdef"));
    ASSERT_EQ(read(2), "ab");
    ASSERT_TRUE(platform::discardTty(fd));
    EXPECT_EQ(platform::bytesWaiting(fd).value(), 0u);
    ASSERT_TRUE(board.send("stale"));
    ASSERT_TRUE(platform::discardTty(fd));
    EXPECT_EQ(platform::bytesWaiting(fd).value(), 0u);
    EXPECT_EQ(read(64), "");
}

TEST_F(OpenTty, WaitReadableSeesBytesArrive) {
    EXPECT_FALSE(platform::waitReadable(fd, 0).value());
    std::thread lateBoard([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        board.sendNoWait("x");
    });
    EXPECT_TRUE(platform::waitReadable(fd, kLongMs).value());
    lateBoard.join();
    // Waiting must not consume anything: the byte that ended the wait is still there to read.
    EXPECT_EQ(read(64, kLongMs), "x");
}

TEST_F(OpenTty, WriteStopsAtItsDeadlineWithTheCountDone) {
    // Nobody reads the master side: the pseudo-terminal's buffers fill and stay full.
    const std::vector<char> lots(4 << 20, 'z');
    const auto start = Clock::now();
    const platform::TtyResult<std::size_t> written =
        platform::writeTty(fd, lots.data(), lots.size(), 100);
    // A deadline with part of the data written is a success that carries the count, here somewhere
    // between 0 and 4194304, both excluded. The caller has to compare it with what it asked for.
    ASSERT_TRUE(written);
    EXPECT_GT(written.value(), 0u);
    EXPECT_LT(written.value(), lots.size());
    EXPECT_GE(msSince(start), 100);
}

TEST_F(OpenTty, WrittenBytesReachTheBoard) {
    const platform::TtyResult<std::size_t> written = platform::writeTty(fd, "hello", 5, 100);
    ASSERT_TRUE(written);
    EXPECT_EQ(written.value(), 5u);
    EXPECT_EQ(board.receive(1000, 5), "hello");
}

TEST_F(OpenTty, HangUpFailsReadWriteAndCounts) {
    const QString path = board.slavePath();
    board.hangUp();
    char buffer[8];
    // Once without waiting and once with the long time-out: neither may report an empty success,
    // which would look like a quiet board.
    for (int timeoutMs : {0, kLongMs}) {
        const platform::TtyResult<std::size_t> got =
            platform::readTty(fd, buffer, sizeof buffer, timeoutMs);
        ASSERT_FALSE(got) << "a read waiting " << timeoutMs << " ms";
        EXPECT_EQ(got.failure().cause, TtyCause::Gone);
        EXPECT_EQ(got.failure().path, path);
    }
    EXPECT_FALSE(platform::writeTty(fd, "x", 1, 100));
    EXPECT_FALSE(platform::bytesWaiting(fd));
    EXPECT_TRUE(platform::waitReadable(fd, kLongMs).value()) << "a hang-up is there to be read";
    EXPECT_TRUE(platform::closeTty(fd));
    // Already closed above, so TearDown must leave it alone.
    fd = -1;
}

TEST_F(OpenTty, HangUpWhileAReadWaitsEndsTheRead) {
    std::thread unplug([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        board.hangUp();
    });
    char buffer[8];
    const platform::TtyResult<std::size_t> got =
        platform::readTty(fd, buffer, sizeof buffer, kLongMs);
    unplug.join();
    // A deadline would give an empty success, so a failure shows that the hang-up ended the read.
    ASSERT_FALSE(got) << "the read ran to its deadline";
    EXPECT_EQ(got.failure().cause, TtyCause::Gone);
}

TEST_F(OpenTty, HangUpEndsAWaitForInput) {
    std::thread unplug([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        board.hangUp();
    });
    const platform::TtyResult<bool> ready = platform::waitReadable(fd, kLongMs);
    unplug.join();
    EXPECT_TRUE(ready.value()) << "the wait ran to its deadline";
}

// The four bytes left over are counted, waited for and read as if the board were still there. Only
// when they are used up do the count and the next read fail, so a caller should read until failure
// to lose nothing.
TEST_F(OpenTty, BytesReadBeforeAHangUpAreAllDelivered) {
    ASSERT_TRUE(board.send("abcdef"));
    ASSERT_EQ(read(2), "ab");
    board.hangUp();
    EXPECT_EQ(platform::bytesWaiting(fd).value(), 4u);
    EXPECT_TRUE(platform::waitReadable(fd, 0).value());
    EXPECT_EQ(read(64), "cdef");
    EXPECT_FALSE(platform::bytesWaiting(fd));
    char buffer[8];
    EXPECT_FALSE(platform::readTty(fd, buffer, sizeof buffer, 0));
}

TEST_F(OpenTty, SettingsReachTheTtyAndRefusedOnesLeaveTheOld) {
    platform::TtyResult<platform::LineSettings> before = platform::readLineSettings(fd);
    ASSERT_TRUE(before);
    platform::LineSettings settings = before.value();
    settings.speed = 57600;
    // The old speed bits must be cleared first, since speeds are codes and not separate flags:
    // B38400 (octal 17) combined with B57600 (octal 10001) would give octal 10017, a different
    // speed.
    settings.cflag = (settings.cflag & ~CBAUD) | B57600 | CSTOPB;
    ASSERT_TRUE(platform::applyLineSettings(fd, settings));
    ASSERT_EQ(platform::readLineSettings(fd).value().speed, 57600u);

    // Two changes in one request, a speed of 0 and one stop bit. The refusal must drop both, so
    // the checks below look for 57600 and for CSTOPB still set.
    platform::LineSettings hangUp = settings;
    hangUp.speed = 0;
    hangUp.cflag &= ~CSTOPB;
    const platform::TtyResult<platform::Done> refused = platform::applyLineSettings(fd, hangUp);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().error, EINVAL);
    EXPECT_EQ(refused.failure().path, board.slavePath());
    const platform::LineSettings now = platform::readLineSettings(fd).value();
    EXPECT_EQ(now.speed, 57600u);
    EXPECT_NE(now.cflag & CSTOPB, 0u);
}

// The order on, then off matters: the break has ended before the bytes are written and read.
TEST_F(OpenTty, ModemLinesAndBreakDoNotDisturbAPseudoTerminal) {
    // A pseudo-terminal has no modem lines; the calls may fail but must leave the tty usable.
    for (bool on : {true, false}) {
        platform::setDtr(fd, on);
        platform::setRts(fd, on);
        EXPECT_TRUE(platform::setBreak(fd, on));
    }
    ASSERT_EQ(platform::writeTty(fd, "ok", 2, 100).value(), 2u);
    EXPECT_EQ(board.receive(1000, 2), "ok");
    ASSERT_TRUE(board.send("in"));
    EXPECT_EQ(read(64), "in");
}

// The kernel's answer, which the window reports: a pseudo-terminal has no modem lines to set.
TEST_F(OpenTty, APseudoTerminalRefusesModemLinesAsATtyWithoutThem) {
    for (const auto& set : {platform::setDtr, platform::setRts}) {
        const platform::TtyResult<platform::Done> refused = set(fd, false);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.failure().error, ENOTTY);
        EXPECT_EQ(refused.failure().path, board.slavePath());
    }
}

// Where a test plays a board's lines, each setting reaches it as the line and its level, and a
// refusal comes back as the kernel's would, with the tty's path.
TEST_F(OpenTty, ModemLinesGoWhereTheEnvironmentSaysAndItsRefusalIsTheCallsFailure) {
    // From here on the settings reach this object. Without it they would fail with ENOTTY, as in
    // the test before.
    PtyModemLines lines(board);
    ASSERT_TRUE(platform::setDtr(fd, false));
    ASSERT_TRUE(platform::setRts(fd, true));
    EXPECT_EQ(lines.dtr(), false);
    EXPECT_EQ(lines.rts(), true);
    lines.refuse(EIO);
    const platform::TtyResult<platform::Done> refused = platform::setDtr(fd, true);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().error, EIO);
    EXPECT_EQ(refused.failure().cause, TtyCause::Gone);
    EXPECT_EQ(refused.failure().path, board.slavePath());
    EXPECT_EQ(lines.dtr(), false) << "a refused setting changes nothing";
    using Setting = PtyModemLines::Setting;
    // Each entry is whether the line is DTR, then its level: DTR off, RTS on, DTR on. The refused
    // third setting is recorded as well, though dtr() still gives the old level.
    EXPECT_EQ(lines.settings(), (QList<Setting>{{true, false}, {false, true}, {true, true}}));
}
