// The window's sender against a pseudo-terminal board: what the kernel takes goes at once, the
// rest as the board reads, in order; a board that reads nothing blocks nothing; a break lasts its
// 100 ms from a timer with the queue held.

#include "PortSender.h"
#include "PtyBoard.h"
#include "QtPrinters.h"
#include "Sercado.h"
#include "environment.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A board on COM1, the port opened by the component, the sender on its descriptor.
class Sending : public testing::Test {
protected:
    void SetUp() override {
        board.installAs(QStringLiteral("ttyACM0"));
        sercado.ApplyDesignValues();
        ASSERT_EQ(sercado.Open(), 0);
        sender.attach(sercado.Handle());
    }
    void TearDown() override { platform::environment().breakSet = {}; }

    // Reads as the board while the event loop runs, until `count` bytes came or the time is up.
    QByteArray boardReads(qsizetype count, int timeoutMs = 10000) {
        QByteArray got;
        (void)QTest::qWaitFor(
            [&] {
                got += board.receive(0, 0);
                return got.size() >= count;
            },
            timeoutMs);
        return got;
    }

    PtyBoard board;
    TSercado sercado;
    PortSender sender;
};

QByteArray numberedLines(int lines) {
    QByteArray bytes;
    for (int i = 0; i < lines; ++i)
        bytes += "line " + QByteArray::number(i) + " of the paste, in order\r\n";
    return bytes;
}

TEST_F(Sending, ALineGoesOutAtOnceAndTheNotifierStaysOff) {
    ASSERT_TRUE(sender.send("led on\r\n"));
    EXPECT_EQ(sender.waiting(), 0);
    EXPECT_FALSE(sender.notifierOn());
    EXPECT_EQ(board.receive(1000, 8), "led on\r\n");
    EXPECT_EQ(sender.sent(), 8);
}

TEST_F(Sending, MoreThanTheKernelTakesArrivesWholeAndInOrderAsTheBoardReads) {
    const QByteArray paste = numberedLines(30000); // about 1 MB
    ASSERT_TRUE(sender.send(paste));
    EXPECT_GT(sender.waiting(), 0) << "a pseudo-terminal holds far less than this";
    EXPECT_TRUE(sender.notifierOn());
    const QByteArray got = boardReads(paste.size());
    EXPECT_EQ(got.size(), paste.size());
    EXPECT_TRUE(got == paste) << "bytes lost, doubled or out of order";
    EXPECT_EQ(sender.waiting(), 0);
    EXPECT_FALSE(sender.notifierOn()) << "off again once the queue is empty";
    EXPECT_EQ(sender.sent(), paste.size());
}

TEST_F(Sending, ABoardThatReadsNothingFillsTheQueueAndDetachSaysHowMuchWasNotSent) {
    const QByteArray paste = numberedLines(20000);
    ASSERT_TRUE(sender.send(paste));
    ASSERT_TRUE(sender.send("one more\r\n"));
    const qint64 kernelTook = sender.sent();
    EXPECT_GT(kernelTook, 0);
    EXPECT_EQ(sender.waiting(), paste.size() + 10 - kernelTook);
    QTest::qWait(50); // the notifier may fire; the board still takes nothing
    EXPECT_EQ(sender.waiting(), paste.size() + 10 - sender.sent());
    // A pseudo-terminal cannot say what its kernel holds, so only the queue counts as lost.
    const qsizetype waited = sender.waiting();
    EXPECT_EQ(sender.detach(), waited);
    EXPECT_FALSE(sender.attached());
    EXPECT_FALSE(sender.notifierOn());
    EXPECT_EQ(sender.waiting(), 0);
    EXPECT_FALSE(sender.send("late\r\n")) << "nothing is taken while detached";
}

TEST_F(Sending, APasteThatDoesNotFitIsRefusedWhole) {
    const QByteArray full(SendQueue::kLimit, 'x');
    ASSERT_TRUE(sender.send(full));
    const qsizetype waiting = sender.waiting();
    EXPECT_FALSE(sender.fits(full.size()));
    EXPECT_FALSE(sender.send(full));
    EXPECT_EQ(sender.waiting(), waiting);
}

TEST_F(Sending, ABreakLastsItsTimeWithTheQueueHeldThenWhatWaitedGoesOut) {
    QList<std::pair<bool, qint64>> breaks;
    QElapsedTimer clock;
    clock.start();
    const int fd = sercado.Handle();
    platform::environment().breakSet = [&](int on_fd, bool on) {
        EXPECT_EQ(on_fd, fd);
        breaks.append({on, clock.elapsed()});
    };
    ASSERT_TRUE(sender.sendBreak());
    EXPECT_TRUE(sender.breaking());
    EXPECT_FALSE(sender.sendBreak()) << "one break at a time";
    ASSERT_TRUE(sender.send("after\r\n"));
    EXPECT_EQ(sender.waiting(), 7) << "held while the break lasts";
    EXPECT_FALSE(sender.notifierOn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sender.breaking(); }, 5000));
    ASSERT_EQ(breaks.size(), 2);
    EXPECT_TRUE(breaks[0].first);
    EXPECT_FALSE(breaks[1].first);
    EXPECT_GE(breaks[1].second - breaks[0].second, PortSender::kBreakMs - 1);
    EXPECT_EQ(board.receive(1000, 7), "after\r\n");
}

TEST_F(Sending, DetachEndsABreakUnderWay) {
    QList<bool> breaks;
    platform::environment().breakSet = [&](int, bool on) { breaks.append(on); };
    ASSERT_TRUE(sender.sendBreak());
    sender.detach();
    EXPECT_EQ(breaks, (QList<bool>{true, false}));
    EXPECT_FALSE(sender.breaking());
}

TEST_F(Sending, ABoardThatHasGoneKeepsWhatWaitsWithoutSpinning) {
    ASSERT_TRUE(sender.send(numberedLines(20000)));
    board.hangUp();
    int progress = 0;
    QObject::connect(&sender, &PortSender::progressed, [&] { ++progress; });
    QTest::qWait(50);
    EXPECT_FALSE(sender.notifierOn());
    EXPECT_LE(progress, 1);
    EXPECT_GT(sender.detach(), 0);
}

} // namespace
