// The line settings: the record the component builds for each choice of its properties, the
// termios settings that record stands for, and what reaches a pseudo-terminal.

#include "PtyBoard.h"
#include "Sercado.h"
#include "dcb_settings.h"
#include "termios_settings.h"
#include "tty.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include <termios.h>

namespace {

// One row follows a choice of properties through two translations: to the record, then from the
// record to termios. A mismatch in the first half points at Open, one in the second at the termios
// side.
struct LineCase {
    const char* name;
    quint32 baudRate;
    TSercado::TByteSize byteSize;
    TSercado::TParityBit parity;
    TSercado::TStopBit stopBits;
    TSercado::TFlowControl flow;
    // The record after Open.
    std::uint8_t dcbByteSize;
    std::uint8_t dcbParity;
    // The property's enumeration and this code differ: Stopbit2 is number 1 in its enumeration but
    // 2 in the record.
    std::uint8_t dcbStopBits;
    std::uint32_t dcbControlFlags; // the flag word less the bits Open keeps from the port
    // The termios settings it stands for.
    std::uint32_t cflagLine; // CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS
    std::uint32_t iflagLine; // INPCK | IXON | IXOFF
    // The CBAUD field, not the rate itself. 250000 has no B constant, so its row expects kBother,
    // and the rate is then checked in the speed field.
    std::uint32_t speedCode;
};

// The termios words also hold bits these cases say nothing about; the masks limit the comparison
// to the ones the table lists.
constexpr std::uint32_t kLineCflag = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
constexpr std::uint32_t kLineIflag = INPCK | IXON | IXOFF;
// Keeps the low 14 bits. Whatever the port reports above them is not compared.
constexpr std::uint32_t kOpenSetsFlags = 0x3FFF; // fBinary up to fRtsControl

// With any parity chosen the flags are 0x1013 instead of 0x1011, and INPCK is expected. Mark and
// space both need CMSPAR; PARODD then selects mark, and its absence space.
const LineCase kLineCases[] = {
    {"window's 9600 8N1", 9600, TSercado::Bit8, TSercado::ParityNone, TSercado::Stopbit1,
     TSercado::CtrlNone, 8, 0, 0, 0x1011, CS8, 0, B9600},
    {"7 data bits", 9600, TSercado::Bit7, TSercado::ParityNone, TSercado::Stopbit1,
     TSercado::CtrlNone, 7, 0, 0, 0x1011, CS7, 0, B9600},
    {"two stop bits are code 2", 115200, TSercado::Bit8, TSercado::ParityNone, TSercado::Stopbit2,
     TSercado::CtrlNone, 8, 0, 2, 0x1011, CS8 | CSTOPB, 0, B115200},
    {"odd parity", 57600, TSercado::Bit8, TSercado::ParityOdd, TSercado::Stopbit1,
     TSercado::CtrlNone, 8, 1, 0, 0x1013, CS8 | PARENB | PARODD, INPCK, B57600},
    {"even parity", 57600, TSercado::Bit7, TSercado::ParityEven, TSercado::Stopbit1,
     TSercado::CtrlNone, 7, 2, 0, 0x1013, CS7 | PARENB, INPCK, B57600},
    {"mark parity", 9600, TSercado::Bit8, TSercado::ParityMark, TSercado::Stopbit1,
     TSercado::CtrlNone, 8, 3, 0, 0x1013, CS8 | PARENB | PARODD | CMSPAR, INPCK, B9600},
    {"space parity", 9600, TSercado::Bit8, TSercado::ParitySpace, TSercado::Stopbit1,
     TSercado::CtrlNone, 8, 4, 0, 0x1013, CS8 | PARENB | CMSPAR, INPCK, B9600},
    {"DTR/DSR handshake lives in the record", 9600, TSercado::Bit8, TSercado::ParityNone,
     TSercado::Stopbit1, TSercado::CtrlDtrDsr, 8, 0, 0, 0x1029, CS8, 0, B9600},
    {"RTS/CTS handshake", 9600, TSercado::Bit8, TSercado::ParityNone, TSercado::Stopbit1,
     TSercado::CtrlRtsCts, 8, 0, 0, 0x2015, CS8 | CRTSCTS, 0, B9600},
    {"XON/XOFF handshake", 9600, TSercado::Bit8, TSercado::ParityNone, TSercado::Stopbit1,
     TSercado::CtrlXonXoff, 8, 0, 0, 0x1311, CS8, IXON | IXOFF, B9600},
    {"a speed without constant", 250000, TSercado::Bit8, TSercado::ParityNone, TSercado::Stopbit1,
     TSercado::CtrlNone, 8, 0, 0, 0x1011, CS8, 0, platform::kBother},
};

// The properties are set before Open because Open is what carries them into the record and on to
// the tty.
class LineSettingsOnOpen : public ::testing::TestWithParam<LineCase> {
protected:
    void SetUp() override {
        board.installAs(QStringLiteral("ttyACM0"));
        const LineCase& c = GetParam();
        sercado.SetBaudRate(c.baudRate);
        sercado.SetByteSize(c.byteSize);
        sercado.SetParityBits(c.parity);
        sercado.SetStopBits(c.stopBits);
        sercado.SetFlowControls(c.flow);
        ASSERT_EQ(sercado.Open(), 0);
    }

    // Declared before the component, so destroyed after it: the port is closed while its board
    // still exists.
    PtyBoard board;
    TSercado sercado;
};

} // namespace

// The termios settings are checked twice: as computed from the record, where each column can be
// compared, and as read back from the tty, where parity and data bits cannot, because the
// pseudo-terminal overrides them.
TEST_P(LineSettingsOnOpen, ReachTheRecordAndTheTty) {
    const LineCase& c = GetParam();
    const serial::Dcb& record = sercado.CommState();
    EXPECT_EQ(record.BaudRate, c.baudRate);
    EXPECT_EQ(record.ByteSize, c.dcbByteSize);
    EXPECT_EQ(record.Parity, c.dcbParity);
    EXPECT_EQ(record.StopBits, c.dcbStopBits);
    EXPECT_EQ(record.Flags & kOpenSetsFlags, c.dcbControlFlags);
    EXPECT_EQ(record.XonLim, 128);
    EXPECT_EQ(record.XoffLim, 128);
    EXPECT_EQ(record.XonChar, 0x11);
    EXPECT_EQ(record.XoffChar, 0x13);
    EXPECT_EQ(record.EvtChar, 0);

    const platform::TtyResult<platform::LineSettings> onTty =
        platform::readLineSettings(sercado.Handle());
    ASSERT_TRUE(onTty);
    platform::PortSettings port;
    ASSERT_TRUE(serial::portSettingsFor(record, port));
    platform::LineSettings applied;
    ASSERT_TRUE(platform::ttySettingsFor(port, onTty.value(), applied));
    EXPECT_EQ(applied.cflag & kLineCflag, c.cflagLine);
    EXPECT_EQ(applied.iflag & kLineIflag, c.iflagLine);
    EXPECT_EQ(applied.cflag & CBAUD, c.speedCode);
    // CREAD turns the receiver on, and CLOCAL makes the tty ignore the carrier line, which a board
    // may never raise.
    EXPECT_EQ(applied.cflag & (CLOCAL | CREAD), std::uint32_t(CLOCAL | CREAD));
    // No line editing, echo or signal characters: with ICANON set, input would wait for a line
    // end, and with ISIG a received 0x03 would act as an interrupt.
    EXPECT_EQ(applied.lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(applied.speed, c.baudRate);
    EXPECT_EQ(applied.startChar, 0x11);
    EXPECT_EQ(applied.stopChar, 0x13);

    // A pseudo-terminal keeps speed, stop bits and handshaking; it forces 8 bits, no parity.
    EXPECT_EQ(onTty.value().speed, c.baudRate);
    // CSIZE and the parity bits are left out on purpose, since a row with 7 data bits or parity
    // would fail here.
    EXPECT_EQ(onTty.value().cflag & (CSTOPB | CRTSCTS), c.cflagLine & (CSTOPB | CRTSCTS));
    EXPECT_EQ(onTty.value().iflag & kLineIflag, c.iflagLine);
    EXPECT_EQ(onTty.value().lflag & (ICANON | ECHO), 0u);
}

TEST_P(LineSettingsOnOpen, WriteReadsTheRecordBackUnchanged) {
    // A copy, not a reference, so that reading the port's state again during Write cannot change
    // both sides of the comparison.
    const serial::Dcb before = sercado.CommState();
    ASSERT_EQ(sercado.Write(1, "x"), 1);
    EXPECT_EQ(sercado.CommState().Flags, before.Flags);
    EXPECT_EQ(sercado.CommState().BaudRate, before.BaudRate);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineSettingsOnOpen, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             // Googletest allows letters, digits and underscores in a parameter's
                             // name, so the rest is dropped: "7 data bits" becomes "7databits".
                             // Names must stay distinct after this, or the suite cannot be
                             // registered.
                             std::string name;
                             // isalnum needs a value in the range of unsigned char; a plain
                             // negative char would be undefined behaviour.
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST(LineSettingsRefused, TheTtyKeepsItsOwnAndThePortOpens) {
    PtyBoard board;
    board.installAs(QStringLiteral("ttyACM0"));
    {
        // Leaves recognisable settings on the tty, 57600 and two stop bits. The block closes the
        // port before the next component opens it.
        TSercado before;
        before.SetBaudRate(57600);
        before.SetStopBits(TSercado::Stopbit2);
        ASSERT_EQ(before.Open(), 0);
    }
    TSercado sercado;
    sercado.SetBaudRate(0); // no speed a tty can run at
    // Refused line settings do not make Open fail. The record then says speed 0 while the tty goes
    // on at 57600, so here the record is what was asked for, not what is in force.
    ASSERT_EQ(sercado.Open(), 0);
    EXPECT_EQ(sercado.CommState().BaudRate, 0u);
    const platform::LineSettings onTty = platform::readLineSettings(sercado.Handle()).value();
    EXPECT_EQ(onTty.speed, 57600u);
    // The second component has its default of one stop bit. Two on the tty show that the settings
    // were refused as a whole, not just the speed.
    EXPECT_NE(onTty.cflag & CSTOPB, 0u);
    // Traffic both ways proves that the port is usable with the settings it kept.
    ASSERT_TRUE(board.send("ok"));
    char buffer[8];
    EXPECT_EQ(sercado.Read(sizeof buffer, buffer), 2);
    EXPECT_EQ(sercado.Write(2, "ok"), 2);
    EXPECT_EQ(board.receive(1000, 2), "ok");
}
