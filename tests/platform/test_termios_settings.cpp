// Neutral line settings translated for a Linux tty, computed without a device, so 7-bit and
// parity settings are seen as they are computed.

#include "termios_settings.h"

#include <gtest/gtest.h>

#include <termios.h>

using platform::Parity;
using platform::PortSettings;
using platform::StopBits;

namespace {

// Checks the translation between PortSettings and LineSettings in both directions. ttySettingsFor
// takes the wanted port settings and the tty's current ones and fills a third structure, with
// speedCode covering the rate; portSettingsOf goes the other way. port8N1 sets only speed and data
// bits, so tests that start from it rely on the PortSettings defaults for the rest. The case table
// then varies the line options, and masks narrow each comparison to the bits the table lists.
PortSettings port8N1() {
    PortSettings port;
    port.speed = 9600;
    port.dataBits = 8;
    return port;
}

} // namespace

TEST(SpeedCode, StandardRatesHaveTheirConstantOthersTheRateField) {
    EXPECT_EQ(platform::speedCode(9600), std::uint32_t(B9600));
    EXPECT_EQ(platform::speedCode(57600), std::uint32_t(B57600));
    EXPECT_EQ(platform::speedCode(115200), std::uint32_t(B115200));
    EXPECT_EQ(platform::speedCode(4000000), std::uint32_t(B4000000));
    // 250000 has no B constant, and 9601 below must not be rounded to B9600; in both cases the
    // code only says that the rate is held elsewhere.
    EXPECT_EQ(platform::speedCode(250000), platform::kBother);
    EXPECT_EQ(platform::speedCode(9601), platform::kBother);
}

TEST(TtySettingsFor, RawModeKeepsFlagsThePortSettingsHaveNoSayIn) {
    platform::LineSettings cooked;
    cooked.iflag = ICRNL | IXANY | BRKINT;
    cooked.oflag = OPOST | ONLCR;
    cooked.lflag = ECHO | ICANON | ISIG | IEXTEN;
    // Of these only HUPCL may survive. Speed, size, parity, stop bits and handshake are replaced
    // by the port's own, and CLOCAL and CREAD are added.
    cooked.cflag = HUPCL | B38400 | CS7 | PARENB | CSTOPB | CRTSCTS;
    platform::LineSettings raw;
    ASSERT_TRUE(platform::ttySettingsFor(port8N1(), cooked, raw));
    EXPECT_EQ(raw.iflag, 0u);
    // Only OPOST is checked, since Linux ignores ONLCR once output processing is off.
    EXPECT_EQ(raw.oflag & OPOST, 0u);
    EXPECT_EQ(raw.lflag, 0u);
    EXPECT_EQ(raw.cflag, std::uint32_t(HUPCL | CLOCAL | CREAD | B9600 | CS8));
    EXPECT_EQ(raw.speed, 9600u);
}

TEST(TtySettingsFor, RefusesWhatATtyCannotDo) {
    struct Case {
        const char* name;
        std::uint32_t speed;
        std::uint8_t dataBits;
    };
    // 4 and 9 lie just outside the accepted 5 to 8 data bits.
    const Case cases[] = {
        {"speed 0", 0, 8},
        {"4 data bits", 9600, 4},
        {"9 data bits", 9600, 9},
    };
    for (const Case& c : cases) {
        PortSettings port;
        port.speed = c.speed;
        port.dataBits = c.dataBits;
        platform::LineSettings out;
        // A marker value: a refused call must leave the output structure as it was.
        out.speed = 1234;
        EXPECT_FALSE(platform::ttySettingsFor(port, {}, out)) << c.name;
        EXPECT_EQ(out.speed, 1234u) << c.name << ": changed on failure";
    }
}

namespace {

struct PortCase {
    const char* name;
    std::uint8_t dataBits;
    Parity parity;
    bool checkParity;
    StopBits stopBits;
    bool rtsCts;
    bool xonXoffOut;
    bool xonXoffIn;
    std::uint32_t cflagLine; // CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS
    std::uint32_t iflagLine; // INPCK | IXON | IXOFF
};

// CSIZE covers the whole size field, so a wrong size shows as well as a missing one. Speed bits,
// CLOCAL and CREAD are outside the mask.
constexpr std::uint32_t kLineCflag = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
constexpr std::uint32_t kLineIflag = INPCK | IXON | IXOFF;

// Mark parity is PARENB with PARODD and CMSPAR; space parity leaves PARODD out. INPCK follows
// checkParity, not the parity itself, so unchecked even parity expects 0. One and a half and two
// stop bits both map to CSTOPB, the only stop-bit flag termios has. XON/XOFF on output is IXON, on
// input IXOFF.
const PortCase kPortCases[] = {
    {"5 data bits", 5, Parity::None, false, StopBits::One, false, false, false, CS5, 0},
    {"6 data bits", 6, Parity::None, false, StopBits::One, false, false, false, CS6, 0},
    {"7 data bits", 7, Parity::None, false, StopBits::One, false, false, false, CS7, 0},
    {"odd parity checked", 8, Parity::Odd, true, StopBits::One, false, false, false,
     CS8 | PARENB | PARODD, INPCK},
    {"even parity unchecked", 7, Parity::Even, false, StopBits::One, false, false, false,
     CS7 | PARENB, 0},
    {"mark parity", 8, Parity::Mark, true, StopBits::One, false, false, false,
     CS8 | PARENB | PARODD | CMSPAR, INPCK},
    {"space parity", 8, Parity::Space, true, StopBits::One, false, false, false,
     CS8 | PARENB | CMSPAR, INPCK},
    {"one and a half stop bits", 5, Parity::None, false, StopBits::OneAndAHalf, false, false, false,
     CS5 | CSTOPB, 0},
    {"two stop bits", 8, Parity::None, false, StopBits::Two, false, false, false, CS8 | CSTOPB, 0},
    {"RTS/CTS handshake", 8, Parity::None, false, StopBits::One, true, false, false, CS8 | CRTSCTS,
     0},
    {"XON/XOFF on output", 8, Parity::None, false, StopBits::One, false, true, false, CS8, IXON},
    {"XON/XOFF on input", 8, Parity::None, false, StopBits::One, false, false, true, CS8, IXOFF},
};

class PortToTermios : public ::testing::TestWithParam<PortCase> {};

} // namespace

TEST_P(PortToTermios, SetsTheLineBitsThePortSettingsAskFor) {
    const PortCase& c = GetParam();
    PortSettings port = port8N1();
    port.dataBits = c.dataBits;
    port.parity = c.parity;
    port.checkParity = c.checkParity;
    port.stopBits = c.stopBits;
    port.rtsCts = c.rtsCts;
    port.xonXoffOut = c.xonXoffOut;
    port.xonXoffIn = c.xonXoffIn;
    // Set in every case, because the two characters must be carried over even when software flow
    // control is off.
    port.xonChar = 0x11;
    port.xoffChar = 0x13;
    platform::LineSettings settings;
    // Empty current settings ensure that any line bit found below comes from the port settings.
    ASSERT_TRUE(platform::ttySettingsFor(port, {}, settings));
    EXPECT_EQ(settings.cflag & kLineCflag, c.cflagLine);
    EXPECT_EQ(settings.iflag & kLineIflag, c.iflagLine);
    EXPECT_EQ(settings.cflag & (CLOCAL | CREAD), std::uint32_t(CLOCAL | CREAD));
    EXPECT_EQ(settings.startChar, 0x11);
    EXPECT_EQ(settings.stopChar, 0x13);
}

// Cases go by index, as their names hold spaces and slashes that a test name cannot.
INSTANTIATE_TEST_SUITE_P(Cases, PortToTermios, ::testing::ValuesIn(kPortCases));

TEST(PortSettingsOf, DescribesTheTtysSettings) {
    platform::LineSettings settings;
    // PARODD together with CMSPAR must read back as mark, not odd, and CSTOPB with 7 data bits as
    // two stop bits.
    settings.cflag = B19200 | CS7 | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
    settings.iflag = INPCK | IXON;
    settings.speed = 19200;
    settings.startChar = 0x11;
    settings.stopChar = 0x13;
    const PortSettings port = platform::portSettingsOf(settings);
    EXPECT_EQ(port.speed, 19200u);
    EXPECT_EQ(port.dataBits, 7);
    EXPECT_EQ(port.parity, Parity::Mark);
    EXPECT_TRUE(port.checkParity);
    EXPECT_EQ(port.stopBits, StopBits::Two);
    EXPECT_TRUE(port.rtsCts);
    EXPECT_TRUE(port.xonXoffOut);
    EXPECT_FALSE(port.xonXoffIn);
    EXPECT_EQ(port.xonChar, 0x11);
    EXPECT_EQ(port.xoffChar, 0x13);

    // The second reading flips each yes-or-no setting of the first, so none of them can pass by
    // being constant. Parity is on without INPCK, so it must be reported as even but unchecked.
    settings.cflag = B9600 | CS8 | PARENB;
    settings.iflag = IXOFF;
    const PortSettings even = platform::portSettingsOf(settings);
    EXPECT_EQ(even.dataBits, 8);
    EXPECT_EQ(even.parity, Parity::Even);
    EXPECT_FALSE(even.checkParity);
    EXPECT_EQ(even.stopBits, StopBits::One);
    EXPECT_FALSE(even.rtsCts);
    EXPECT_FALSE(even.xonXoffOut);
    EXPECT_TRUE(even.xonXoffIn);
}
