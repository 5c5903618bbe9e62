// The line settings: the record the component builds for each choice of its properties, the
// termios settings the layer computes from it, and what reaches a pseudo-terminal.

#include "PtyBoard.h"
#include "Sercado.h"
#include "comm.h"
#include "termios_device.h"
#include "termios_settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include <termios.h>

namespace dcb = platform::dcb;

TEST(SpeedCode, StandardRatesHaveTheirConstantOthersTheRateField) {
    EXPECT_EQ(platform::speedCode(9600), std::uint32_t(B9600));
    EXPECT_EQ(platform::speedCode(57600), std::uint32_t(B57600));
    EXPECT_EQ(platform::speedCode(115200), std::uint32_t(B115200));
    EXPECT_EQ(platform::speedCode(4000000), std::uint32_t(B4000000));
    EXPECT_EQ(platform::speedCode(250000), platform::kBother);
    EXPECT_EQ(platform::speedCode(9601), platform::kBother);
}

TEST(LineSettingsFor, RawModeKeepsFlagsTheRecordHasNoSayIn) {
    platform::LineSettings cooked;
    cooked.iflag = ICRNL | IXANY | BRKINT;
    cooked.oflag = OPOST | ONLCR;
    cooked.lflag = ECHO | ICANON | ISIG | IEXTEN;
    cooked.cflag = HUPCL | B38400 | CS7 | PARENB | CSTOPB | CRTSCTS;
    platform::Dcb record;
    record.BaudRate = 9600;
    record.ByteSize = 8;
    record.Flags = dcb::fBinary;
    platform::LineSettings raw;
    ASSERT_TRUE(platform::lineSettingsFor(record, cooked, raw));
    EXPECT_EQ(raw.iflag, 0u);
    EXPECT_EQ(raw.oflag & OPOST, 0u);
    EXPECT_EQ(raw.lflag, 0u);
    EXPECT_EQ(raw.cflag, std::uint32_t(HUPCL | CLOCAL | CREAD | B9600 | CS8));
    EXPECT_EQ(raw.speed, 9600u);
}

TEST(LineSettingsFor, RefusesWhatATtyCannotDo) {
    struct Case {
        const char* name;
        std::uint32_t baudRate;
        std::uint8_t byteSize;
        std::uint8_t parity;
        std::uint8_t stopBits;
    };
    const Case cases[] = {
        {"speed 0", 0, 8, 0, 0},
        {"4 data bits", 9600, 4, 0, 0},
        {"9 data bits", 9600, 9, 0, 0},
        {"parity code 5", 9600, 8, 5, 0},
        {"stop bits code 3", 9600, 8, 0, 3},
    };
    for (const Case& c : cases) {
        platform::Dcb record;
        record.BaudRate = c.baudRate;
        record.ByteSize = c.byteSize;
        record.Parity = c.parity;
        record.StopBits = c.stopBits;
        platform::LineSettings out;
        out.speed = 1234;
        EXPECT_FALSE(platform::lineSettingsFor(record, {}, out)) << c.name;
        EXPECT_EQ(out.speed, 1234u) << c.name << ": changed on failure";
    }
}

TEST(DcbFor, DescribesTheTtysSettings) {
    platform::LineSettings settings;
    settings.cflag = B19200 | CS7 | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
    settings.iflag = INPCK | IXON;
    settings.speed = 19200;
    settings.startChar = 0x11;
    settings.stopChar = 0x13;
    const platform::Dcb record = platform::dcbFor(settings);
    EXPECT_EQ(record.BaudRate, 19200u);
    EXPECT_EQ(record.ByteSize, 7);
    EXPECT_EQ(record.Parity, 3);
    EXPECT_EQ(record.StopBits, 2);
    EXPECT_EQ(record.Flags, dcb::fBinary | dcb::fParity | dcb::fOutX | dcb::fOutxCtsFlow |
                                dcb::DTR_CONTROL_ENABLE | dcb::RTS_CONTROL_HANDSHAKE);
    EXPECT_EQ(record.XonChar, 0x11);
    EXPECT_EQ(record.XoffChar, 0x13);
}

namespace {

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
    std::uint8_t dcbStopBits;
    std::uint32_t dcbControlFlags; // the flag word less the bits Open keeps from the port
    // The termios settings the layer computes from it.
    std::uint32_t cflagLine; // CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS
    std::uint32_t iflagLine; // INPCK | IXON | IXOFF
    std::uint32_t speedCode;
};

constexpr std::uint32_t kLineCflag = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
constexpr std::uint32_t kLineIflag = INPCK | IXON | IXOFF;
constexpr std::uint32_t kOpenSetsFlags = 0x3FFF; // fBinary up to fRtsControl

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

    PtyBoard board;
    TSercado sercado;
};

} // namespace

TEST_P(LineSettingsOnOpen, ReachTheRecordAndTheTty) {
    const LineCase& c = GetParam();
    const platform::Dcb& record = sercado.CommState();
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

    platform::LineSettings applied;
    ASSERT_TRUE(platform::appliedLineSettings(sercado.Handle(), applied));
    EXPECT_EQ(applied.cflag & kLineCflag, c.cflagLine);
    EXPECT_EQ(applied.iflag & kLineIflag, c.iflagLine);
    EXPECT_EQ(applied.cflag & CBAUD, c.speedCode);
    EXPECT_EQ(applied.cflag & (CLOCAL | CREAD), std::uint32_t(CLOCAL | CREAD));
    EXPECT_EQ(applied.lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(applied.speed, c.baudRate);
    EXPECT_EQ(applied.startChar, 0x11);
    EXPECT_EQ(applied.stopChar, 0x13);

    // A pseudo-terminal keeps speed, stop bits and handshaking; it forces 8 bits, no parity.
    platform::LineSettings onTty;
    ASSERT_TRUE(platform::readLineSettings(sercado.Handle(), onTty));
    EXPECT_EQ(onTty.speed, c.baudRate);
    EXPECT_EQ(onTty.cflag & (CSTOPB | CRTSCTS), c.cflagLine & (CSTOPB | CRTSCTS));
    EXPECT_EQ(onTty.iflag & kLineIflag, c.iflagLine);
    EXPECT_EQ(onTty.lflag & (ICANON | ECHO), 0u);
}

TEST_P(LineSettingsOnOpen, WriteReadsTheRecordBackUnchanged) {
    const platform::Dcb before = sercado.CommState();
    ASSERT_EQ(sercado.Write(1, "x"), 1);
    EXPECT_EQ(sercado.CommState().Flags, before.Flags);
    EXPECT_EQ(sercado.CommState().BaudRate, before.BaudRate);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineSettingsOnOpen, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });
