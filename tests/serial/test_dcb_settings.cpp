// The device-control record translated to neutral line settings and back, and the modem lines its
// control fields ask for, computed without a port.

#include "dcb_settings.h"

#include <gtest/gtest.h>

namespace dcb = serial::dcb;
using platform::Parity;
using platform::PortSettings;
using platform::StopBits;

namespace {

// Parity and StopBits stay as a new Dcb has them; tests that depend on those codes set them
// afterwards. Passing flags replaces the default fBinary instead of adding to it.
serial::Dcb record8N1(std::uint32_t flags = dcb::fBinary) {
    serial::Dcb record;
    record.BaudRate = 9600;
    record.ByteSize = 8;
    record.Flags = flags;
    return record;
}

struct RecordCase {
    const char* name;
    std::uint8_t byteSize;
    // Codes as the table uses them: 0 none, 1 odd, 2 even, 3 mark, 4 space.
    std::uint8_t parity;
    // A code, not a count: 0 is one stop bit, 1 is one and a half, 2 is two.
    std::uint8_t stopBits;
    std::uint32_t flags;
    // The line settings it stands for.
    Parity lineParity;
    // Follows the fParity flag and not the parity code: the row with even parity but no fParity
    // expects parity on the line without checking.
    bool checkParity;
    StopBits lineStopBits;
    // One setting for both directions, so either flag turns it on: fOutxCtsFlow alone and
    // rtsHandshake alone each have a row expecting true.
    bool rtsCts;
    bool xonXoffOut;
    bool xonXoffIn;
};

// Rows change a field or a flag or two, so a failing name points at the mapping that broke. The
// DTR/DSR row expects all three handshake settings off and the conversion still to succeed: what a
// tty cannot express is dropped, not refused.
const RecordCase kRecordCases[] = {
    {"5 data bits", 5, 0, 0, dcb::fBinary, Parity::None, false, StopBits::One, false, false, false},
    {"6 data bits", 6, 0, 0, dcb::fBinary, Parity::None, false, StopBits::One, false, false, false},
    {"7 data bits", 7, 0, 0, dcb::fBinary, Parity::None, false, StopBits::One, false, false, false},
    {"odd parity checked", 8, 1, 0, dcb::fBinary | dcb::fParity, Parity::Odd, true, StopBits::One,
     false, false, false},
    {"even parity unchecked", 7, 2, 0, dcb::fBinary, Parity::Even, false, StopBits::One, false,
     false, false},
    {"mark parity", 8, 3, 0, dcb::fParity, Parity::Mark, true, StopBits::One, false, false, false},
    {"space parity", 8, 4, 0, dcb::fParity, Parity::Space, true, StopBits::One, false, false,
     false},
    {"one and a half stop bits", 5, 0, 1, dcb::fBinary, Parity::None, false, StopBits::OneAndAHalf,
     false, false, false},
    {"two stop bits", 8, 0, 2, dcb::fBinary, Parity::None, false, StopBits::Two, false, false,
     false},
    {"output waits for CTS", 8, 0, 0, dcb::fOutxCtsFlow | dcb::rtsOn, Parity::None, false,
     StopBits::One, true, false, false},
    {"RTS as input handshake", 8, 0, 0, dcb::rtsHandshake, Parity::None, false, StopBits::One, true,
     false, false},
    {"DTR/DSR handshake has no tty form", 8, 0, 0,
     dcb::fOutxDsrFlow | dcb::dtrHandshake | dcb::rtsOn, Parity::None, false, StopBits::One, false,
     false, false},
    {"XON/XOFF on output", 8, 0, 0, dcb::fOutX, Parity::None, false, StopBits::One, false, true,
     false},
    {"XON/XOFF on input", 8, 0, 0, dcb::fInX, Parity::None, false, StopBits::One, false, false,
     true},
};

// Adds nothing of its own; it carries one table row into each run of the test.
class RecordToPortSettings : public ::testing::TestWithParam<RecordCase> {};

} // namespace

TEST_P(RecordToPortSettings, AsksForWhatTheRecordSays) {
    const RecordCase& c = GetParam();
    serial::Dcb record = record8N1(c.flags);
    // Differs from the 9600 that record8N1 fills in, so the check below proves that this record's
    // speed was carried over.
    record.BaudRate = 19200;
    record.ByteSize = c.byteSize;
    record.Parity = c.parity;
    record.StopBits = c.stopBits;
    // The usual XON and XOFF characters. They must come through in every row, also where neither
    // fOutX nor fInX is set.
    record.XonChar = 0x11;
    record.XoffChar = 0x13;
    PortSettings port;
    // Fatal, because after a refusal the comparisons below would look at settings that were never
    // filled in.
    ASSERT_TRUE(serial::portSettingsFor(record, port));
    EXPECT_EQ(port.speed, 19200u);
    EXPECT_EQ(port.dataBits, c.byteSize);
    EXPECT_EQ(port.parity, c.lineParity);
    EXPECT_EQ(port.checkParity, c.checkParity);
    EXPECT_EQ(port.stopBits, c.lineStopBits);
    EXPECT_EQ(port.rtsCts, c.rtsCts);
    EXPECT_EQ(port.xonXoffOut, c.xonXoffOut);
    EXPECT_EQ(port.xonXoffIn, c.xonXoffIn);
    EXPECT_EQ(port.xonChar, 0x11);
    EXPECT_EQ(port.xoffChar, 0x13);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordToPortSettings, ::testing::ValuesIn(kRecordCases));

// Each row has one code outside the defined range and the other at 0, so either check has to
// refuse by itself.
TEST(PortSettingsFor, RefusesCodesTheRecordDoesNotDefine) {
    struct Case {
        const char* name;
        std::uint8_t parity;
        std::uint8_t stopBits;
    };
    const Case cases[] = {
        {"parity code 5", 5, 0},
        {"stop bits code 3", 0, 3},
    };
    for (const Case& c : cases) {
        serial::Dcb record = record8N1();
        record.Parity = c.parity;
        record.StopBits = c.stopBits;
        PortSettings out;
        // A marker that cannot come from the record, whose speed is 9600. Finding it intact shows
        // that a refusal leaves the caller's settings alone, so codes must be checked before this
        // field is written.
        out.speed = 1234;
        EXPECT_FALSE(serial::portSettingsFor(record, out)) << c.name;
        EXPECT_EQ(out.speed, 1234u) << c.name << ": changed on failure";
    }
}

// The opposite direction: Mark becomes code 3 and two stop bits become code 2.
TEST(DcbFor, DescribesThePortsSettings) {
    PortSettings port;
    port.speed = 19200;
    port.dataBits = 7;
    port.parity = Parity::Mark;
    port.checkParity = true;
    port.stopBits = StopBits::Two;
    port.rtsCts = true;
    port.xonXoffOut = true;
    port.xonChar = 0x11;
    port.xoffChar = 0x13;
    const serial::Dcb record = serial::dcbFor(port);
    EXPECT_EQ(record.BaudRate, 19200u);
    EXPECT_EQ(record.ByteSize, 7);
    EXPECT_EQ(record.Parity, 3);
    EXPECT_EQ(record.StopBits, 2);
    // rtsCts sets two flags, one for each direction: fOutxCtsFlow holds output until CTS,
    // rtsHandshake paces input. fInX must be missing because only the output side of XON/XOFF was
    // asked for.
    EXPECT_EQ(record.Flags, dcb::fBinary | dcb::fParity | dcb::fOutX | dcb::fOutxCtsFlow |
                                dcb::dtrOn | dcb::rtsHandshake);
    EXPECT_EQ(record.XonChar, 0x11);
    EXPECT_EQ(record.XoffChar, 0x13);

    // The record read back from a port asks for the same settings again.
    PortSettings again;
    ASSERT_TRUE(serial::portSettingsFor(record, again));
    EXPECT_EQ(again.parity, port.parity);
    EXPECT_EQ(again.stopBits, port.stopBits);
    EXPECT_EQ(again.rtsCts, port.rtsCts);
    EXPECT_EQ(again.xonXoffOut, port.xonXoffOut);
    EXPECT_EQ(again.xonXoffIn, port.xonXoffIn);
    EXPECT_EQ(again.checkParity, port.checkParity);

    // Starts again from defaults so that nothing from the first half leaks in. Without rtsCts the
    // RTS field becomes plain rtsOn, and xonXoffIn sets fInX without fOutX.
    port = PortSettings{};
    port.speed = 9600;
    port.xonXoffIn = true;
    EXPECT_EQ(serial::dcbFor(port).Flags, dcb::fBinary | dcb::fInX | dcb::dtrOn | dcb::rtsOn);
}

TEST(ModemLinesFor, FollowTheControlFields) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        bool dtr;
        // Three answers: true raises the line, false drops it, and no value leaves it alone
        // because the driver moves it for RTS/CTS. Setting it by hand would interfere with the
        // handshake.
        std::optional<bool> rts;
    };
    // Handshake and toggle modes still need a starting level: DTR/DSR handshaking and RTS toggle
    // both expect the line raised. A record with no control bits for a line, as in the first and
    // last rows, drops it.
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
        const platform::ModemLines lines = serial::modemLinesFor(record8N1(c.flags));
        EXPECT_EQ(lines.dtr, c.dtr) << c.name;
        // Compares optionals, so "left to the driver" and "dropped" do not pass for each other.
        EXPECT_EQ(lines.rts, c.rts) << c.name;
    }
}
