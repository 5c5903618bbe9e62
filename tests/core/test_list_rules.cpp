// The rules of the serial port list, the watch drive list and the time stamp.

#include "DriveList.h"
#include "PortList.h"
#include "TimeStamp.h"
#include "error.h"

#include <gtest/gtest.h>

namespace {

using Ports = QList<platform::SerialPortInfo>;

// One input and its expected listing. chosen is an index into entries, which can be shorter than
// ports when some are left out.
struct PortCase {
    const char* name;
    Ports ports;
    QStringList entries;
    int chosen;
};

class PortListRules : public testing::TestWithParam<PortCase> {};

TEST_P(PortListRules, ListAndPreselect) {
    const PortCase& c = GetParam();
    const PortListing listing = buildPortList(c.ports);
    EXPECT_EQ(listing.entries, c.entries);
    EXPECT_EQ(listing.chosen, c.chosen);
}

// The first listed port whose description contains "mbed" is chosen, else index 0. In
// printer_port_not_listed, LPT1 is dropped although its text matches, and com4 because the COM
// prefix is case-sensitive, so COM4 lands at 0. An empty list also gives 0, so chosen alone does
// not tell that an entry exists.
INSTANTIATE_TEST_SUITE_P(
    Devices, PortListRules,
    testing::Values(
        PortCase{"board_second",
                 {{"COM3", "USB Serial Port (COM3)"}, {"COM5", "mbed Serial Port (COM5)"}},
                 {"COM3     :    USB Serial Port (COM3)", "COM5     :    mbed Serial Port (COM5)"},
                 1},
        PortCase{"first_board_wins_even_at_entry_0",
                 {{"COM1", "mbed A"}, {"COM2", "other"}, {"COM3", "mbed B"}},
                 {"COM1     :    mbed A", "COM2     :    other", "COM3     :    mbed B"},
                 0},
        PortCase{"first_board_wins",
                 {{"COM1", "other"}, {"COM2", "mbed A"}, {"COM3", "mbed B"}},
                 {"COM1     :    other", "COM2     :    mbed A", "COM3     :    mbed B"},
                 1},
        PortCase{"printer_port_not_listed",
                 {{"LPT1", "mbed printer"}, {"com4", "lower case"}, {"COM4", "x"}},
                 {"COM4     :    x"},
                 0},
        PortCase{"match_is_case_sensitive",
                 {{"COM1", "x"}, {"COM2", "MBED Serial"}},
                 {"COM1     :    x", "COM2     :    MBED Serial"},
                 0},
        PortCase{"no_ports", {}, {}, 0}),
    [](const testing::TestParamInfo<PortCase>& info) { return std::string(info.param.name); });

TEST(PortNumber, FromEntry) {
    EXPECT_EQ(portNumberFromEntry("COM12     :    x"), 12);
    EXPECT_EQ(portNumberFromEntry("COM3     :    mbed Serial Port (/dev/ttyACM0)"), 3);
    EXPECT_EQ(portNumberFromEntry("COM255     :    x"), 255);
    // Only the low eight bits are kept: 300 becomes 44.
    EXPECT_EQ(portNumberFromEntry("COM300     :    x"), 300 & 0xFF);
    // An entry without digits after COM throws, as does an empty one, so no number has to stand
    // for failure.
    EXPECT_THROW(portNumberFromEntry("COMab     :    x"), platform::Error);
    EXPECT_THROW(portNumberFromEntry(""), platform::Error);
}

TEST(DriveList, EntriesInLetterOrderWithMountPointsAndTheirBits) {
    const auto mountPoint = [](char letter) {
        return letter == 'C' ? QString("/") : QString("/media/ann/MBED %1").arg(letter);
    };
    // Bit n stands for the letter n places after A, so bits 2, 3 and 25 are C, D and Z.
    const std::uint32_t mask = (1u << 2) | (1u << 3) | (1u << 25);
    const QList<DriveEntry> entries = driveEntries(mask, mountPoint);
    QStringList texts;
    QList<std::uint32_t> bits;
    for (const DriveEntry& entry : entries) {
        texts.append(entry.text);
        bits.append(entry.bit);
    }
    EXPECT_EQ(texts, (QStringList{"C Drive (/)", "D Drive (/media/ann/MBED D)",
                                  "Z Drive (/media/ann/MBED Z)"}));
    EXPECT_EQ(bits, (QList<std::uint32_t>{1u << 2, 1u << 3, 1u << 25}));
    EXPECT_TRUE(driveEntries(0, mountPoint).isEmpty());
    // With no mount point the brackets are left out too.
    EXPECT_EQ(driveEntries(1u, [](char) { return QString(); }).first().text, "A Drive");
}

// The saved index is kept only from 0 to count - 1. 3 of 3 is one past the end and gives 0, and so
// does an empty list, where 0 names no entry.
TEST(DriveList, SavedIndexOrFirst) {
    EXPECT_EQ(indexOrFirst(2, 3), 2);
    EXPECT_EQ(indexOrFirst(3, 3), 0);
    EXPECT_EQ(indexOrFirst(-1, 3), 0);
    EXPECT_EQ(indexOrFirst(0, 0), 0);
}

// The separator passed in goes between hours and minutes only; a dot stands before the seconds
// either way. Single digits are padded to two.
TEST(TimeStamp, Pattern) {
    const QDateTime when(QDate(2014, 12, 15), QTime(14, 50, 59));
    EXPECT_EQ(timeStamp(when, ':'), "2014-12-15 14:50.59");
    EXPECT_EQ(timeStamp(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), '.'), "2026-01-02 03.04.05");
}

// The separator comes from the locale's way of writing times: Finnish puts a dot after the hours,
// the other two a colon.
TEST(TimeStamp, SeparatorFollowsTheHours) {
    EXPECT_EQ(timeSeparator(QLocale::c()), QChar(':'));
    EXPECT_EQ(timeSeparator(QLocale(QLocale::English, QLocale::UnitedStates)), QChar(':'));
    EXPECT_EQ(timeSeparator(QLocale(QLocale::Finnish, QLocale::Finland)), QChar('.'));
}

} // namespace
