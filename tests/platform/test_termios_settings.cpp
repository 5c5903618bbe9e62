// The device-control record translated for a Linux tty: termios settings and modem lines,
// computed without a device, so 7-bit and parity settings are seen as they are computed.

#include "termios_settings.h"

#include <gtest/gtest.h>

#include <termios.h>

namespace dcb = platform::dcb;

namespace {

platform::Dcb record8N1(std::uint32_t flags = dcb::fBinary) {
    platform::Dcb record;
    record.BaudRate = 9600;
    record.ByteSize = 8;
    record.Flags = flags;
    return record;
}

} // namespace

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
    platform::LineSettings raw;
    ASSERT_TRUE(platform::lineSettingsFor(record8N1(), cooked, raw));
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

namespace {

struct RecordCase {
    const char* name;
    std::uint8_t byteSize;
    std::uint8_t parity;
    std::uint8_t stopBits;
    std::uint32_t flags;
    std::uint32_t cflagLine; // CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS
    std::uint32_t iflagLine; // INPCK | IXON | IXOFF
};

constexpr std::uint32_t kLineCflag = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
constexpr std::uint32_t kLineIflag = INPCK | IXON | IXOFF;

const RecordCase kRecordCases[] = {
    {"5 data bits", 5, 0, 0, dcb::fBinary, CS5, 0},
    {"6 data bits", 6, 0, 0, dcb::fBinary, CS6, 0},
    {"7 data bits", 7, 0, 0, dcb::fBinary, CS7, 0},
    {"odd parity checked", 8, 1, 0, dcb::fBinary | dcb::fParity, CS8 | PARENB | PARODD, INPCK},
    {"even parity unchecked", 7, 2, 0, dcb::fBinary, CS7 | PARENB, 0},
    {"mark parity", 8, 3, 0, dcb::fParity, CS8 | PARENB | PARODD | CMSPAR, INPCK},
    {"space parity", 8, 4, 0, dcb::fParity, CS8 | PARENB | CMSPAR, INPCK},
    {"one and a half stop bits", 5, 0, 1, dcb::fBinary, CS5 | CSTOPB, 0},
    {"two stop bits", 8, 0, 2, dcb::fBinary, CS8 | CSTOPB, 0},
    {"output waits for CTS", 8, 0, 0, dcb::fOutxCtsFlow | dcb::rtsOn, CS8 | CRTSCTS, 0},
    {"RTS as input handshake", 8, 0, 0, dcb::rtsHandshake, CS8 | CRTSCTS, 0},
    {"DTR/DSR handshake has no termios form", 8, 0, 0,
     dcb::fOutxDsrFlow | dcb::dtrHandshake | dcb::rtsOn, CS8, 0},
    {"XON/XOFF on output", 8, 0, 0, dcb::fOutX, CS8, IXON},
    {"XON/XOFF on input", 8, 0, 0, dcb::fInX, CS8, IXOFF},
};

class RecordToTermios : public ::testing::TestWithParam<RecordCase> {};

} // namespace

TEST_P(RecordToTermios, SetsTheLineBitsTheRecordAsksFor) {
    const RecordCase& c = GetParam();
    platform::Dcb record = record8N1(c.flags);
    record.ByteSize = c.byteSize;
    record.Parity = c.parity;
    record.StopBits = c.stopBits;
    record.XonChar = 0x11;
    record.XoffChar = 0x13;
    platform::LineSettings settings;
    ASSERT_TRUE(platform::lineSettingsFor(record, {}, settings));
    EXPECT_EQ(settings.cflag & kLineCflag, c.cflagLine);
    EXPECT_EQ(settings.iflag & kLineIflag, c.iflagLine);
    EXPECT_EQ(settings.cflag & (CLOCAL | CREAD), std::uint32_t(CLOCAL | CREAD));
    EXPECT_EQ(settings.startChar, 0x11);
    EXPECT_EQ(settings.stopChar, 0x13);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordToTermios, ::testing::ValuesIn(kRecordCases));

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
                                dcb::dtrOn | dcb::rtsHandshake);
    EXPECT_EQ(record.XonChar, 0x11);
    EXPECT_EQ(record.XoffChar, 0x13);
}

TEST(ModemLinesFor, FollowTheControlFields) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        bool dtr;
        std::optional<bool> rts;
    };
    const Case cases[] = {
        {"both dropped", dcb::fBinary, false, false},
        {"both on, no handshaking", 0x1010, true, true},
        {"DTR/DSR handshake keeps DTR raised", 0x1028, true, true},
        {"RTS/CTS leaves RTS to the driver", 0x2014, true, std::nullopt},
        {"XON/XOFF", 0x1310, true, true},
        {"RTS toggle raises RTS", dcb::dtrOn | dcb::rtsToggle, true, true},
        {"DTR only", dcb::dtrOn, true, false},
    };
    for (const Case& c : cases) {
        const platform::ModemLines lines = platform::modemLinesFor(record8N1(c.flags));
        EXPECT_EQ(lines.dtr, c.dtr) << c.name;
        EXPECT_EQ(lines.rts, c.rts) << c.name;
    }
}
