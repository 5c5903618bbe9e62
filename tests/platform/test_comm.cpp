// The serial-device calls of the Linux layer, on a pseudo-terminal standing for the board.

#include "PtyBoard.h"
#include "QtPrinters.h"
#include "comm.h"
#include "open_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Exercises the platform layer's Win32-style serial calls on a pseudo-terminal whose other side,
// the board, is played by the test. Tests of opening manage their own handles; the OpenDevice
// fixture opens the slave by its path, sets time-outs and closes it afterwards. Bytes pass between
// board and handle, and a hang-up plays the unplugged device. Where waiting matters, a helper
// thread acts after a short sleep while the call under test waits, and limits on the measured time
// tell what ended the wait.
qint64 msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// An interval of MAXDWORD with a constant above zero makes a read wait up to 100 ms for the first
// bytes and then return with what is there, without filling the buffer.
platform::CommTimeouts componentTimeouts() {
    platform::CommTimeouts timeouts;
    timeouts.ReadIntervalTimeout = platform::MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = 100;
    timeouts.WriteTotalTimeoutConstant = 100;
    return timeouts;
}

// A board's slave opened straight by its path, with the time-outs the component sets.
class OpenDevice : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test's body, so tests can take the handle as open.
    void SetUp() override {
        handle = platform::openDevicePath(board.slavePath());
        ASSERT_GE(handle, 0) << std::strerror(errno);
        ASSERT_TRUE(platform::SetCommTimeouts(handle, componentTimeouts()));
    }
    // Runs after a failed SetUp too, hence the check. A test that closes the handle itself must
    // set it to kInvalidHandle.
    void TearDown() override {
        if (handle >= 0)
            platform::CloseHandle(handle);
    }

    PtyBoard board;
    platform::Handle handle = platform::kInvalidHandle;
};

// Widens each byte to one UTF-16 unit without decoding, which is right for ASCII names.
std::u16string comName(const char* text) {
    std::u16string name;
    for (const char* p = text; *p; ++p)
        name += char16_t(*p);
    return name;
}

} // namespace

TEST(OpenByName, ResolvesTheComNumberThroughThePortList) {
    PtyBoard board;
    board.installAs(QStringLiteral("ttyACM0"));
    // The string literal doubles each backslash. The one installed device gets number 1, although
    // its own name ends in 0.
    const platform::Handle handle = platform::CreateFileW(comName("\\\\.\\COM1").c_str());
    ASSERT_GE(handle, 0)
        << platform::describeOpenFailure(platform::lastOpenFailure()).toStdString();
    ASSERT_TRUE(platform::SetCommTimeouts(handle, componentTimeouts()));
    ASSERT_TRUE(board.send("hi"));
    char buffer[8];
    std::uint32_t done = 0;
    // There is room for 8 bytes, but the read succeeds with the 2 that came.
    EXPECT_TRUE(platform::ReadFile(handle, buffer, sizeof buffer, &done));
    EXPECT_EQ(done, 2u);
    EXPECT_TRUE(platform::CloseHandle(handle));
}

TEST(OpenByName, NamesThatNameNoPresentDeviceFailAndSaySo) {
    PtyBoard board;
    board.installAs(QStringLiteral("ttyACM0"));
    // The names fail for different reasons: a number with no device behind it, a number below 1,
    // no number, text after the number, another prefix, a sign, and nothing at all.
    for (const char* name :
         {"\\\\.\\COM2", "\\\\.\\COM0", "\\\\.\\COM", "\\\\.\\COM1x", "\\\\.\\LPT1", "COM-1", ""}) {
        EXPECT_EQ(platform::CreateFileW(comName(name).c_str()), platform::kInvalidHandle) << name;
        EXPECT_EQ(platform::lastOpenFailure().deviceName, QString::fromLatin1(name));
        // An empty path tells that the name led to no device, as opposed to one that was found but
        // could not be opened.
        EXPECT_TRUE(platform::lastOpenFailure().path.isEmpty()) << name;
    }
}

TEST(OpenByName, AVanishedDeviceNodeKeepsItsPathInTheFailure) {
    PtyBoard board;
    board.installAs(QStringLiteral("ttyACM0"));
    board.hangUp(); // the slave's node goes; sysfs still lists the tty
    EXPECT_EQ(platform::CreateFileW(comName("\\\\.\\COM1").c_str()), platform::kInvalidHandle);
    // The name still resolves through the port list and only the open fails, so the failure can
    // say which path was tried.
    EXPECT_EQ(platform::lastOpenFailure().path, board.devicePath());
    EXPECT_NE(platform::lastOpenFailure().error, 0);
}

TEST(OpenByPath, ASecondOpenerIsKeptOutUntilTheFirstCloses) {
    PtyBoard board;
    const platform::Handle first = platform::openDevicePath(board.slavePath());
    ASSERT_GE(first, 0);
    // Cleared so that the value checked below comes from this open and not from an earlier call.
    errno = 0;
    EXPECT_EQ(platform::openDevicePath(board.slavePath()), platform::kInvalidHandle);
    // A file lock held by another opener is reported as EWOULDBLOCK, a terminal in exclusive mode
    // as EBUSY; either will do.
    EXPECT_TRUE(errno == EWOULDBLOCK || errno == EBUSY) << std::strerror(errno);
    ASSERT_TRUE(platform::CloseHandle(first));
    const platform::Handle again = platform::openDevicePath(board.slavePath());
    EXPECT_GE(again, 0);
    platform::CloseHandle(again);
}

TEST(OpenByPath, WhatIsNoTtyIsRefused) {
    // The first path cannot be opened at all. /dev/null can, and has to be turned down because it
    // is no terminal.
    for (const char* path : {"/nonexistent/ttyACM0", "/dev/null"}) {
        EXPECT_EQ(platform::openDevicePath(QString::fromLatin1(path)), platform::kInvalidHandle)
            << path;
    }
}

TEST(UnknownHandle, EveryCallFails) {
    // No open call here has returned this number. The other arguments are plain ones, so the
    // handle is the reason for each failure.
    const platform::Handle h = 12345;
    platform::Dcb record;
    std::uint32_t done = 0;
    char byte = 0;
    EXPECT_FALSE(platform::SetupComm(h, 1, 1));
    EXPECT_FALSE(platform::PurgeComm(h, platform::PURGE_RXCLEAR));
    EXPECT_FALSE(platform::SetCommTimeouts(h, {}));
    EXPECT_FALSE(platform::GetCommState(h, record));
    EXPECT_FALSE(platform::SetCommState(h, record));
    EXPECT_FALSE(platform::SetCommMask(h, 0));
    EXPECT_FALSE(platform::EscapeCommFunction(h, platform::SETDTR));
    EXPECT_FALSE(platform::ClearCommError(h, nullptr, nullptr));
    EXPECT_FALSE(platform::ReadFile(h, &byte, 1, &done));
    EXPECT_FALSE(platform::WriteFile(h, &byte, 1, &done));
    EXPECT_FALSE(platform::CloseHandle(h));
    EXPECT_FALSE(platform::CloseHandle(platform::kInvalidHandle));
}

TEST_F(OpenDevice, ReadWaitsForTheFirstBytesAndReturnsWithThem) {
    // 30 ms lies well inside the 100 ms time-out, so the bytes normally arrive while the read is
    // waiting.
    std::thread lateBoard([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        board.sendNoWait("late");
    });
    char buffer[64];
    std::uint32_t done = 0;
    const auto start = Clock::now();
    EXPECT_TRUE(platform::ReadFile(handle, buffer, sizeof buffer, &done));
    const qint64 took = msSince(start);
    // Destroying a thread that is still joinable terminates the program. The EXPECT on the read
    // lets the test get here even when the read fails.
    lateBoard.join();
    EXPECT_GT(done, 0u);
    // The read may return with any first part of the word: with 2 bytes done, they are compared
    // with "la".
    EXPECT_EQ(QByteArray(buffer, int(done)), QByteArray("late").left(int(done)));
    EXPECT_LT(took, 1000);
}

TEST_F(OpenDevice, ReadWithoutAnyTimeOutReturnsAtOnce) {
    // The constant is left at its default, so MAXDWORD alone means taking what is there without
    // waiting. An empty queue is a success with a count of 0, and the 99 shows that the count is
    // written.
    platform::CommTimeouts immediate;
    immediate.ReadIntervalTimeout = platform::MAXDWORD;
    ASSERT_TRUE(platform::SetCommTimeouts(handle, immediate));
    char buffer[8];
    std::uint32_t done = 99;
    const auto start = Clock::now();
    EXPECT_TRUE(platform::ReadFile(handle, buffer, sizeof buffer, &done));
    EXPECT_EQ(done, 0u);
    EXPECT_LT(msSince(start), 50);
}

TEST_F(OpenDevice, ReadWithATotalTimeOutWaitsForTheWholeCount) {
    // With the interval not set to MAXDWORD, the constant limits the read as a whole: it goes on
    // past "ab" until 4 bytes are there or 2000 ms are over.
    platform::CommTimeouts total;
    total.ReadTotalTimeoutConstant = 2000;
    ASSERT_TRUE(platform::SetCommTimeouts(handle, total));
    ASSERT_TRUE(board.send("ab"));
    std::thread lateBoard([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        board.sendNoWait("cd");
    });
    char buffer[4];
    std::uint32_t done = 0;
    EXPECT_TRUE(platform::ReadFile(handle, buffer, sizeof buffer, &done));
    lateBoard.join();
    EXPECT_EQ(QByteArray(buffer, int(done)), "abcd");
}

TEST_F(OpenDevice, WriteStopsAtItsTimeOutWithTheCountDone) {
    // Nobody reads the master side: the pseudo-terminal's buffers fill and stay full.
    const std::vector<char> lots(4 << 20, 'z');
    std::uint32_t done = 0;
    const auto start = Clock::now();
    // 4 << 20 is 4194304 bytes. Running into the 100 ms limit still returns true, so a caller has
    // to compare the count with what it asked for. The lower bound of 50 ms shows that the call
    // did wait for room.
    EXPECT_TRUE(platform::WriteFile(handle, lots.data(), std::uint32_t(lots.size()), &done));
    const qint64 took = msSince(start);
    EXPECT_GT(done, 0u);
    EXPECT_LT(done, lots.size());
    EXPECT_GE(took, 50);
    EXPECT_LT(took, 1000);
}

TEST_F(OpenDevice, ClearCommErrorCountsWhatWaitsToBeRead) {
    ASSERT_TRUE(board.send("four"));
    std::uint32_t errors = 99;
    platform::ComStat stat;
    ASSERT_TRUE(platform::ClearCommError(handle, &errors, &stat));
    EXPECT_EQ(stat.cbInQue, 4u);
    EXPECT_EQ(errors, 0u); // a pseudo-terminal has no error counters
    // Both results are optional.
    EXPECT_TRUE(platform::ClearCommError(handle, nullptr, nullptr));
}

TEST_F(OpenDevice, PurgeDiscardsWhatWaits) {
    ASSERT_TRUE(board.send("stale"));
    ASSERT_TRUE(platform::PurgeComm(handle, platform::PURGE_RXCLEAR | platform::PURGE_RXABORT));
    platform::ComStat stat;
    ASSERT_TRUE(platform::ClearCommError(handle, nullptr, &stat));
    EXPECT_EQ(stat.cbInQue, 0u);
}

TEST_F(OpenDevice, HangUpFailsReadWriteAndStatus) {
    board.hangUp();
    char buffer[8];
    std::uint32_t done = 99;
    const auto start = Clock::now();
    // A hang-up is a failure, while silence is a success with 0 bytes; this is how a caller tells
    // a lost board from a quiet one.
    EXPECT_FALSE(platform::ReadFile(handle, buffer, sizeof buffer, &done));
    EXPECT_EQ(done, 0u);
    EXPECT_LT(msSince(start), 1000);
    EXPECT_FALSE(platform::WriteFile(handle, "x", 1, &done));
    platform::ComStat stat;
    EXPECT_FALSE(platform::ClearCommError(handle, nullptr, &stat));
    // The handle outlives the device and still has to be closed.
    EXPECT_TRUE(platform::CloseHandle(handle));
    handle = platform::kInvalidHandle;
}

TEST_F(OpenDevice, HangUpWhileAReadWaitsEndsTheWait) {
    std::thread unplug([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        board.hangUp();
    });
    platform::CommTimeouts longWait = componentTimeouts();
    // A read that merely ran out of time would take 5000 ms and break the 2000 ms limit below, so
    // passing means that the hang-up ended it.
    longWait.ReadTotalTimeoutConstant = 5000;
    ASSERT_TRUE(platform::SetCommTimeouts(handle, longWait));
    char buffer[8];
    std::uint32_t done = 0;
    const auto start = Clock::now();
    EXPECT_FALSE(platform::ReadFile(handle, buffer, sizeof buffer, &done));
    EXPECT_LT(msSince(start), 2000);
    unplug.join();
}

TEST_F(OpenDevice, RefusedSettingsLeaveTheOldOnes) {
    platform::Dcb record;
    ASSERT_TRUE(platform::GetCommState(handle, record));
    record.BaudRate = 57600;
    ASSERT_TRUE(platform::SetCommState(handle, record));
    // Differs from the accepted record in ByteSize alone. The state read back shows that nothing
    // of the refused record was applied: the old size and 57600 remain.
    platform::Dcb wrong = record;
    wrong.ByteSize = 9;
    EXPECT_FALSE(platform::SetCommState(handle, wrong));
    platform::Dcb now;
    ASSERT_TRUE(platform::GetCommState(handle, now));
    EXPECT_EQ(now.ByteSize, record.ByteSize);
    EXPECT_EQ(now.BaudRate, 57600u);
}

TEST_F(OpenDevice, ModemLinesAndBreakDoNotDisturbAPseudoTerminal) {
    // A pseudo-terminal has no modem lines; the calls may fail but must leave the port usable.
    for (std::uint32_t function : {platform::SETDTR, platform::CLRDTR, platform::SETRTS,
                                   platform::CLRRTS, platform::SETBREAK, platform::CLRBREAK})
        platform::EscapeCommFunction(handle, function);
    // 77 is none of the functions listed above, so it must be refused whatever the device
    // supports.
    EXPECT_FALSE(platform::EscapeCommFunction(handle, 77));
    std::uint32_t done = 0;
    EXPECT_TRUE(platform::WriteFile(handle, "ok", 2, &done));
    // The break was set and then cleared by the last two calls of the loop, and bytes must reach
    // the board again.
    EXPECT_EQ(board.receive(1000, 2), "ok");
}
