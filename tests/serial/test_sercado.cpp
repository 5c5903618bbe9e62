// The serial component against a pseudo-terminal standing for the board.

#include "PtyBoard.h"
#include "QtPrinters.h"
#include "Sercado.h"
#include "error.h"

#include <QMetaProperty>
#include <QStringList>

#include <gtest/gtest.h>

#include <thread>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds from a clock that does not follow changes to the system time; the fraction is
// dropped, so a result is never above the real time.
qint64 msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A board on COM1 and the component as the window sets it up, opened.
class OpenPort : public ::testing::Test {
protected:
    // The port number is not set: it starts at 1, which is the board installed here. The device
    // must be in place before Open, which throws when the number leads to none.
    void SetUp() override {
        board.installAs(QStringLiteral("ttyACM0"));
        sercado.ApplyDesignValues();
        ASSERT_EQ(sercado.Open(), 0);
    }

    // Gathers pieces until enough bytes have come, two seconds have passed or a read fails. It may
    // return more than expected, so comparing the whole result also catches surplus bytes.
    QByteArray readAll(int expected) {
        QByteArray got;
        char buffer[64];
        const auto start = Clock::now();
        while (got.size() < expected && msSince(start) < 2000) {
            const qint32 n = sercado.Read(sizeof buffer, buffer);
            // A time-out answers 0, appends nothing and goes round again; negative codes end the
            // loop and leave what came so far.
            if (n < 0)
                break;
            got.append(buffer, n);
        }
        return got;
    }

    // Destroyed after the component, which therefore closes its port while the board is still
    // there.
    PtyBoard board;
    TSercado sercado;
};

} // namespace

// These are the values before ApplyDesignValues; the speed is where the two differ, 115200 here
// against the window's 9600.
TEST(SercadoFields, StartAtTheirDefaults) {
    TSercado sercado;
    EXPECT_EQ(sercado.Port(), 1);
    EXPECT_EQ(sercado.BaudRate(), 115200u);
    EXPECT_EQ(sercado.WaitTime(), 100);
    EXPECT_EQ(sercado.ByteSize(), TSercado::Bit8);
    EXPECT_EQ(sercado.ParityBits(), TSercado::ParityNone);
    EXPECT_EQ(sercado.StopBits(), TSercado::Stopbit1);
    EXPECT_EQ(sercado.FlowControls(), TSercado::CtrlNone);
    EXPECT_FALSE(sercado.Connect());
    EXPECT_EQ(sercado.Handle(), -1);
    EXPECT_TRUE(sercado.MakerAndName().isEmpty());
    EXPECT_FALSE(sercado.OnUsbAttach());
    EXPECT_FALSE(sercado.OnUsbDettach());
}

TEST(SercadoFields, DesignValuesAreTheWindowsAndKeepThePort) {
    // Each setting but the speed is moved off its design value first, so a field that
    // ApplyDesignValues forgot would show.
    TSercado sercado;
    sercado.SetPort(7);
    sercado.SetWaitTime(5);
    sercado.SetParityBits(TSercado::ParityEven);
    sercado.SetByteSize(TSercado::Bit7);
    sercado.SetStopBits(TSercado::Stopbit2);
    sercado.SetFlowControls(TSercado::CtrlXonXoff);
    sercado.SetCDCVender1(1);
    sercado.SetCDCVender2(2);
    sercado.SetCDCProduct1(3);
    sercado.SetCDCProduct2(4);
    sercado.ApplyDesignValues();
    EXPECT_EQ(sercado.Port(), 7);
    EXPECT_EQ(sercado.WaitTime(), 100);
    EXPECT_EQ(sercado.BaudRate(), 9600u);
    EXPECT_EQ(sercado.ParityBits(), TSercado::ParityNone);
    EXPECT_EQ(sercado.ByteSize(), TSercado::Bit8);
    EXPECT_EQ(sercado.StopBits(), TSercado::Stopbit1);
    EXPECT_EQ(sercado.FlowControls(), TSercado::CtrlNone);
    // The four were set to 1, 2, 3 and 4, so the sum would be 10 if none had been reset.
    EXPECT_EQ(sercado.CDCVender1() + sercado.CDCVender2() + sercado.CDCProduct1() +
                  sercado.CDCProduct2(),
              0);
}

// The setter takes 32 bits and the field holds eight: 256 becomes 0 and 300 becomes 300 - 256 =
// 44. No error is raised, and the Qt property has to show the reduced value too.
TEST(SercadoFields, PortKeepsItsLowEightBits) {
    struct Case {
        quint32 given;
        quint8 kept;
    };
    for (const Case& c : {Case{0, 0}, Case{255, 255}, Case{256, 0}, Case{300, 44}}) {
        TSercado sercado;
        sercado.SetPort(c.given);
        EXPECT_EQ(sercado.Port(), c.kept) << c.given;
        EXPECT_EQ(sercado.property("Port").toUInt(), c.kept) << c.given;
    }
}

TEST(SercadoFields, PublishedPropertiesInTheirOrder) {
    TSercado sercado;
    const QMetaObject* meta = sercado.metaObject();
    QStringList names;
    // Starting at propertyOffset() skips what QObject itself declares. The order is that of the
    // declarations in the class, so moving one of them breaks this test.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        if (meta->property(i).isStored())
            names << QString::fromLatin1(meta->property(i).name());
    EXPECT_EQ(names.join(QLatin1Char(' ')),
              "Port WaitTime BaudRate ParityBits ByteSize StopBits CDCVender1 CDCVender2 "
              "CDCProduct1 CDCProduct2 Connect FlowControls OnUsbDettach OnUsbAttach");
    EXPECT_FALSE(meta->property(meta->indexOfProperty("Connect")).isWritable());
    EXPECT_FALSE(meta->property(meta->indexOfProperty("MakerAndName")).isWritable());
}

TEST(SercadoFields, PropertiesReachTheFields) {
    TSercado sercado;
    ASSERT_TRUE(sercado.setProperty("BaudRate", 57600u));
    ASSERT_TRUE(sercado.setProperty("ParityBits", int(TSercado::ParityMark)));
    // An enumerated property can also be written by the name of its value, which Qt resolves
    // because the enumeration is known to the meta-object.
    ASSERT_TRUE(sercado.setProperty("FlowControls", QStringLiteral("CtrlRtsCts")));
    EXPECT_EQ(sercado.BaudRate(), 57600u);
    EXPECT_EQ(sercado.ParityBits(), TSercado::ParityMark);
    EXPECT_EQ(sercado.FlowControls(), TSercado::CtrlRtsCts);
    // Connect is read-only: writing it is refused and does not open the port.
    EXPECT_FALSE(sercado.setProperty("Connect", true));
    EXPECT_FALSE(sercado.Connect());
}

TEST(SercadoFields, EnumeratedSettingsRefuseValuesOutsideTheirEnumeration) {
    TSercado sercado;
    sercado.ApplyDesignValues();
    for (const char* property : {"ParityBits", "ByteSize", "StopBits", "FlowControls"}) {
        SCOPED_TRACE(property);
        const int before = sercado.property(property).toInt();
        // None of these numbers belongs to the four enumerations. The result of setProperty is not
        // looked at; what counts is that the old value stays.
        for (int wrong : {-1, 7, 9, 255}) {
            sercado.setProperty(property, wrong);
            EXPECT_EQ(sercado.property(property).toInt(), before) << wrong;
        }
    }
    // The casts go round Qt's property conversion, so the setters have to check the range
    // themselves.
    sercado.SetStopBits(static_cast<TSercado::TStopBit>(7));
    sercado.SetFlowControls(static_cast<TSercado::TFlowControl>(-3));
    EXPECT_EQ(sercado.StopBits(), TSercado::Stopbit1);
    EXPECT_EQ(sercado.FlowControls(), TSercado::CtrlNone);
    // Shows that the setter refuses by range and still takes a valid value.
    sercado.SetStopBits(TSercado::Stopbit2);
    EXPECT_EQ(sercado.StopBits(), TSercado::Stopbit2);
}

// These are positions, not quantities: eight data bits are 1 and two stop bits are 1, so they have
// to be translated before they go into the record.
TEST(SercadoFields, EnumerationsCountFromZeroInOrder) {
    EXPECT_EQ(int(TSercado::ParitySpace), 4);
    EXPECT_EQ(int(TSercado::Bit8), 1);
    EXPECT_EQ(int(TSercado::Stopbit2), 1);
    EXPECT_EQ(int(TSercado::CtrlXonXoff), 3);
    EXPECT_EQ(int(TSercado::TMaker(0)), 0);
    EXPECT_EQ(int(TSercado::USBCdc), 5);
}

// The text is padding, label, code, CR LF and message, so -8 gives "Error Code = -8", then "Write
// Buffer Error". Codes -4 to -6 share one message, and codes without their own fall back to
// "Unknown Error".
TEST(SercadoTexts, Error2StrTable) {
    const QString codeLine = QString(38, QLatin1Char(' ')) + QStringLiteral("Error Code = ");
    struct Case {
        qint32 code;
        const char* message;
    };
    // INT32_MIN is the awkward end of the range: negating it to get a table index would overflow.
    const Case cases[] = {
        {0, "NO Error"},
        {-1, "Unknown Error"},
        {-2, "Already ComPort Open"},
        {-3, "Please Device Connect"},
        {-4, "Can not Open Device"},
        {-5, "Can not Open Device"},
        {-6, "Can not Open Device"},
        {-7, "Unknown Error"},
        {-8, "Write Buffer Error"},
        {-9, "Read Buffer Error"},
        {-10, "Unknown Error"},
        {1, "Unknown Error"},
        {INT32_MIN, "Unknown Error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSercado::Error2Str(c.code),
                  codeLine + QString::number(c.code) + "\r\n" + QLatin1String(c.message))
            << c.code;
}

TEST(SercadoTexts, Version) {
    EXPECT_EQ(TSercado().GetVersion(), "Sercado Version 1.00");
}

// Calls that move or count data answer -1 on a closed port, which keeps "closed" apart from 0,
// "nothing there". Close and the modem calls answer 0, so their 0 is no proof of an open port.
TEST(SercadoClosed, ReadAndWriteAnswerMinusOne) {
    TSercado sercado;
    char buffer[8] = {};
    EXPECT_EQ(sercado.Read(sizeof buffer, buffer), -1);
    EXPECT_EQ(sercado.Write(3, "abc"), -1);
    EXPECT_EQ(sercado.InQueue(), -1);
    EXPECT_EQ(sercado.Close(), 0);
    EXPECT_EQ(sercado.GetModemStatus(), 0);
    EXPECT_EQ(sercado.SetModemStatus(0xFFFF), 0);
    EXPECT_EQ(sercado.SetModemBreak(1), 0);
}

TEST(SercadoClosed, OpenOfAPortThatNamesNoDeviceRaisesAndStaysClosed) {
    PtyBoard board;
    // A board is present as COM1, so the failures below are about the number asked for and not
    // about an empty system. Port 0 can be set but names no device either.
    board.installAs(QStringLiteral("ttyACM0")); // COM1
    for (const quint8 port : {0, 2, 3, 255}) {
        TSercado sercado;
        sercado.SetPort(port);
        try {
            sercado.Open();
            // Does not end the test, so the remaining port numbers are still tried.
            ADD_FAILURE() << "Open of COM" << int(port) << " returned";
        } catch (const platform::Error& error) {
            EXPECT_EQ(error.message(), "Com Port Open Error");
            EXPECT_EQ(error.detail(), QStringLiteral("COM%1 is not present: the board was "
                                                     "unplugged or is not connected.")
                                          .arg(port));
        }
        // An Open that threw must leave the component as it was: no descriptor, not connected, and
        // still able to answer calls.
        EXPECT_EQ(sercado.Handle(), -1);
        EXPECT_FALSE(sercado.Connect());
        char buffer[4];
        EXPECT_EQ(sercado.Read(sizeof buffer, buffer), -1);
    }
}

TEST(SercadoClosed, OpenOfAPortSomeoneHoldsRaises) {
    PtyBoard board;
    board.installAs(QStringLiteral("ttyACM0"));
    TSercado first;
    ASSERT_EQ(first.Open(), 0);
    TSercado second;
    try {
        second.Open();
        FAIL() << "Open of a held port returned";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.message(), "Com Port Open Error");
        // Only the beginning is compared, because what follows describes the holder and differs
        // from run to run.
        EXPECT_TRUE(error.detail().startsWith(board.devicePath() + " is in use by "))
            << error.detail().toStdString();
    }
    EXPECT_FALSE(second.Connect());
    EXPECT_EQ(second.Handle(), -1);
    first.Close();
    // The same component that was refused opens now, so a failed Open leaves nothing behind that
    // prevents another try.
    EXPECT_EQ(second.Open(), 0) << "the device stays locked after Close";
}

TEST(SercadoClosed, DestroyReleasesThePort) {
    PtyBoard board;
    board.installAs(QStringLiteral("ttyACM0"));
    auto sercado = std::make_unique<TSercado>();
    ASSERT_EQ(sercado->Open(), 0);
    // No Close beforehand: the destructor alone must release the device, or the next Open would
    // throw.
    sercado.reset();
    TSercado next;
    EXPECT_EQ(next.Open(), 0);
}

TEST_F(OpenPort, IsOpenExactlyWhileConnected) {
    EXPECT_TRUE(sercado.Connect());
    EXPECT_GE(sercado.Handle(), 0);
    EXPECT_EQ(sercado.Close(), 0);
    EXPECT_FALSE(sercado.Connect());
    EXPECT_EQ(sercado.Handle(), -1);
    // Closing twice is allowed and answers 0 again.
    EXPECT_EQ(sercado.Close(), 0);
    EXPECT_FALSE(sercado.Connect());
    EXPECT_EQ(sercado.Handle(), -1);
}

// -2 is the "Already ComPort Open" code. The new speed changes the property but not the record in
// force; it would take a Close and another Open to apply it.
TEST_F(OpenPort, OpenWhileOpenAnswersMinusTwoAndKeepsThePort) {
    const qint32 handle = sercado.Handle();
    const serial::Dcb before = sercado.CommState();
    sercado.SetBaudRate(115200);
    EXPECT_EQ(sercado.Open(), -2);
    EXPECT_EQ(sercado.Handle(), handle);
    EXPECT_TRUE(sercado.Connect());
    EXPECT_EQ(sercado.CommState().BaudRate, before.BaudRate);
    ASSERT_TRUE(board.send("still"));
    EXPECT_EQ(readAll(5), "still");
}

TEST_F(OpenPort, BoardToProgram) {
    ASSERT_TRUE(board.send("ok\r\n"));
    char buffer[64];
    EXPECT_EQ(sercado.Read(sizeof buffer, buffer), 4);
    EXPECT_EQ(QByteArray(buffer, 4), "ok\r\n");
}

// The buffer is exactly as large as the size given, so one byte more would be written past its
// end. The other two bytes must wait for the next read.
TEST_F(OpenPort, ReadTakesNoMoreThanItsSize) {
    ASSERT_TRUE(board.send("abcdef"));
    char buffer[4] = {};
    EXPECT_EQ(sercado.Read(4, buffer), 4);
    EXPECT_EQ(QByteArray(buffer, 4), "abcd");
    EXPECT_EQ(readAll(2), "ef");
}

// Covers the values a terminal may treat specially, such as NUL, 0x03, CR, 0x11 and 0x13. They
// pass in both directions only with input and output processing off and no XON/XOFF, as the design
// values have it.
TEST_F(OpenPort, EveryByteValuePassesUnchanged) {
    QByteArray all;
    for (int value = 0; value < 256; ++value)
        all.append(char(value));
    ASSERT_TRUE(board.send(all));
    EXPECT_EQ(readAll(all.size()), all);
    EXPECT_EQ(sercado.Write(quint32(all.size()), all.constData()), all.size());
    EXPECT_EQ(board.receive(1000, int(all.size())), all);
}

TEST_F(OpenPort, ProgramToBoard) {
    EXPECT_EQ(sercado.Write(5, "hello"), 5);
    EXPECT_EQ(board.receive(1000, 5), "hello");
}

TEST_F(OpenPort, WriteOfNothingNeitherWaitsNorSends) {
    const auto start = Clock::now();
    // A null pointer is acceptable with a size of zero, so the size has to be looked at before the
    // data.
    EXPECT_EQ(sercado.Write(0, nullptr), 0);
    EXPECT_LT(msSince(start), 100) << "waited for the write time-out";
    EXPECT_EQ(board.receive(100), "");
}

TEST_F(OpenPort, WriteLargerThanTheWindowGoesOutWhole) {
    const QByteArray text(1000, 'x');
    EXPECT_EQ(sercado.Write(quint32(text.size()), text.constData()), 1000);
    EXPECT_EQ(board.receive(1000, 1000).size(), 1000);
}

TEST_F(OpenPort, ReadWithNothingWaitingAnswersZeroAfterItsTimeOut) {
    char buffer[64];
    const auto start = Clock::now();
    EXPECT_EQ(sercado.Read(sizeof buffer, buffer), 0);
    const qint64 took = msSince(start);
    // The wait time is 100 ms. The bounds are wide on purpose: the lower one rules out an
    // immediate return, the upper one a wait without end on a loaded machine.
    EXPECT_GE(took, 50);
    EXPECT_LT(took, 1000);
}

TEST_F(OpenPort, ReadWithBytesWaitingAnswersAtOnce) {
    ASSERT_TRUE(board.send("x"));
    // Makes sure that the byte has arrived before the clock starts, otherwise the read could
    // rightly wait for it.
    ASSERT_EQ(sercado.InQueue(), 1);
    char buffer[64];
    const auto start = Clock::now();
    EXPECT_EQ(sercado.Read(sizeof buffer, buffer), 1);
    EXPECT_LT(msSince(start), 100) << "waited for the read time-out";
}

TEST_F(OpenPort, InQueueCountsWhatWaits) {
    EXPECT_EQ(sercado.InQueue(), 0);
    ASSERT_TRUE(board.send("12345"));
    EXPECT_EQ(sercado.InQueue(), 5);
    char buffer[2];
    // Counting does not consume, reading does: 5 - 2 = 3.
    ASSERT_EQ(sercado.Read(2, buffer), 2);
    EXPECT_EQ(sercado.InQueue(), 3);
}

// The window waits for a refill only after this count: one a full queue never shows would end a
// busy board's tick whenever the kernel had not yet moved the next bytes in.
TEST_F(OpenPort, InQueueOfABoardHeldBackIsTheFullCount) {
    // More than one count may report. The answer must be exactly kFullInQueue, because callers
    // compare with that number to recognise a full queue.
    const QByteArray moreThanTheQueueHolds(5000, 'x');
    ASSERT_TRUE(board.send(moreThanTheQueueHolds, 5000));
    EXPECT_EQ(sercado.InQueue(), TSercado::kFullInQueue);
}

TEST_F(OpenPort, InQueueWaitsForBytesThatArriveMeanwhile) {
    EXPECT_EQ(sercado.InQueue(1), 0) << "nothing came within the wait";
    std::thread late([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        board.sendNoWait("late");
    });
    // The wait ends with the first bytes, so any count from 1 to 4 is right, depending on how many
    // had arrived by then.
    const qint32 waiting = sercado.InQueue(5000);
    late.join();
    EXPECT_GE(waiting, 1);
    EXPECT_LE(waiting, 4);
}

// Two kinds of old input: "stale" came while the port was open and was not read, "older" while it
// was closed. Open has to drop both, or a new session would begin with leftovers.
TEST_F(OpenPort, OpenDiscardsWhatCameBefore) {
    ASSERT_TRUE(board.send("stale"));
    sercado.Close();
    ASSERT_TRUE(board.send("older"));
    ASSERT_EQ(sercado.Open(), 0);
    EXPECT_EQ(sercado.InQueue(), 0);
}

// A hang-up gives -9 for reading and counting and -8 for writing, unlike the -1 of a closed port.
// The component does not close by itself, so the caller still has to call Close.
TEST_F(OpenPort, HungUpDeviceFailsReadWriteAndInQueueButStaysOpen) {
    board.hangUp();
    char buffer[64];
    const auto start = Clock::now();
    EXPECT_EQ(sercado.Read(sizeof buffer, buffer), -9);
    EXPECT_LT(msSince(start), 1000);
    EXPECT_EQ(sercado.InQueue(), -9);
    EXPECT_EQ(sercado.Write(2, "hi"), -8);
    EXPECT_TRUE(sercado.Connect());
    EXPECT_EQ(sercado.Close(), 0);
    EXPECT_FALSE(sercado.Connect());
}

// The error must wait its turn: two of six bytes are read before the hang-up, the other four are
// still counted and read, and -9 follows after that.
TEST_F(OpenPort, BytesReceivedBeforeAHangUpAreAllDelivered) {
    ASSERT_TRUE(board.send("abcdef"));
    char buffer[64];
    ASSERT_EQ(sercado.Read(2, buffer), 2);
    board.hangUp();
    ASSERT_EQ(sercado.InQueue(), 4);
    ASSERT_EQ(sercado.Read(sizeof buffer, buffer), 4);
    EXPECT_EQ(QByteArray(buffer, 4), "cdef");
    EXPECT_EQ(sercado.InQueue(), -9);
    EXPECT_EQ(sercado.Read(sizeof buffer, buffer), -9);
}

// Here the partial read may have moved "cdef" out of the kernel's queue, where flushing the device
// cannot reach it. The new descriptor often gets the old number, so bytes kept under that number
// must not survive the Close.
TEST_F(OpenPort, ReopenDiscardsBytesTakenButNotYetRead) {
    ASSERT_TRUE(board.send("abcdef"));
    char buffer[64];
    ASSERT_EQ(sercado.Read(2, buffer), 2);
    sercado.Close();
    ASSERT_EQ(sercado.Open(), 0);
    EXPECT_EQ(sercado.InQueue(), 0);
    ASSERT_TRUE(board.send("new"));
    ASSERT_EQ(sercado.Read(sizeof buffer, buffer), 3);
    EXPECT_EQ(QByteArray(buffer, 3), "new");
}

TEST_F(OpenPort, UnpluggedBoardCannotBeReopenedUntilItComesBack) {
    board.unplug();
    // Without this Close the next Open would answer -2 instead of looking for the device.
    sercado.Close();
    EXPECT_THROW(sercado.Open(), platform::Error);
    EXPECT_FALSE(sercado.Connect());
    board.plugInAs(QStringLiteral("ttyACM1"));
    ASSERT_EQ(sercado.Open(), 0) << "the board keeps its COM number under its new name";
    ASSERT_TRUE(board.send("back"));
    EXPECT_EQ(readAll(4), "back");
}

TEST_F(OpenPort, BreakOnAnOpenPortAnswersZero) {
    const auto start = Clock::now();
    EXPECT_EQ(sercado.SetModemBreak(20), 0);
    // The call holds its caller for the length of the break, 20 ms here; the bound of 15 leaves
    // some slack for timing.
    EXPECT_GE(msSince(start), 15);
    EXPECT_TRUE(sercado.Connect());
}
