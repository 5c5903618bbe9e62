// The program's settings file: where it lives, how integers are read back, and what the user sees
// on the first run and when the folder cannot be made.

#include "SettingsFile.h"
#include "SettingsFolder.h"
#include "environment.h"
#include "error.h"

#include <QDir>
#include <QFileInfo>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsFileLocation, IsVantiroFolderAndExecutableNameUnderConfigHome) {
    SettingsFolder folder;
    EXPECT_EQ(SettingsFile().path(), folder.configHome() + "/Vantiro/test_settings_file.ini");
}

TEST(SettingsFileLocation, CreatesTheFolderWithItsParents) {
    SettingsFolder folder;
    platform::environment().configHome = folder.configHome() + "/not/yet";
    const SettingsFile settings;
    EXPECT_TRUE(QFileInfo(folder.configHome() + "/not/yet/Vantiro").isDir());
    EXPECT_FALSE(QFileInfo::exists(settings.path()));
}

TEST(SettingsFileFirstRun, ReadsZeroAndCreatesTheFileAtTheFirstWrite) {
    SettingsFolder folder;
    SettingsFile settings;
    EXPECT_TRUE(QFileInfo(folder.folderPath()).isDir());
    for (const char* key : {"LineControl", "Color", "rate", "Drive"})
        EXPECT_EQ(settings.ReadInteger("Setting", key, 0), 0) << key;
    EXPECT_FALSE(folder.fileExists());

    settings.WriteInteger("Setting", "Drive", -1);
    settings.WriteInteger("Setting", "Rate", 2);
    EXPECT_EQ(folder.readFile(), "[Setting]\nDrive=-1\nRate=2\n");
}

TEST(SettingsFileNames, RateWrittenIsFoundAsRate) {
    SettingsFolder folder;
    SettingsFile().WriteInteger("Setting", "Rate", 2);
    EXPECT_EQ(SettingsFile().ReadInteger("Setting", "rate", 0), 2);
    SettingsFile().WriteInteger("setting", "rate", 1);
    EXPECT_EQ(SettingsFile().ReadInteger("Setting", "Rate", 0), 1);
    EXPECT_EQ(folder.readFile(), "[Setting]\nRate=1\n");
}

TEST(SettingsFileNames, HandEditedSectionWithSpacesAndOtherCase) {
    SettingsFolder folder;
    folder.writeFile("[ setting ]\nLINECONTROL = 2\n");
    EXPECT_EQ(SettingsFile().ReadInteger("Setting", "LineControl", 0), 2);
}

TEST(SettingsFileCache, EveryReadSeesTheFileAsItIsNow) {
    SettingsFolder folder;
    const SettingsFile settings;
    folder.writeFile("[Setting]\nColor=1\n");
    EXPECT_EQ(settings.ReadInteger("Setting", "Color", 0), 1);
    folder.writeFile("[Setting]\nColor=2\n");
    EXPECT_EQ(settings.ReadInteger("Setting", "Color", 0), 2);
}

TEST(SettingsFileBlockedFolder, ReadsZeroAndEveryWriteRaisesNamingTheFile) {
    SettingsFolder folder;
    folder.blockFolder();
    SettingsFile settings;
    EXPECT_EQ(settings.path(), folder.filePath());
    EXPECT_EQ(settings.ReadInteger("Setting", "Color", 0), 0);
    try {
        settings.WriteInteger("Setting", "Color", 1);
        ADD_FAILURE() << "the write did not raise";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.message(), "Cannot write the settings file " + folder.filePath());
    }
    EXPECT_TRUE(QFileInfo(folder.folderPath()).isFile());
}

TEST(SettingsFileReadOnly, WriteRaisesAndKeepsTheFile) {
    SettingsFolder folder;
    folder.writeFile("[Setting]\nColor=1\n");
    folder.setFileMode(0444);
    EXPECT_THROW(SettingsFile().WriteInteger("Setting", "Color", 2), platform::Error);
    EXPECT_EQ(folder.readFile(), "[Setting]\nColor=1\n");
}

struct IntegerCase {
    const char* name;
    QByteArray valueText; // as it stands after "LineControl=" in the file
    int expected;         // with the default 77
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(ReadInteger, ParsesLikeTheSettingsOfTheProgram) {
    SettingsFolder folder;
    folder.writeFile("[Setting]\nLineControl=" + GetParam().valueText + "\n");
    EXPECT_EQ(SettingsFile().ReadInteger("Setting", "LineControl", 77), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadInteger,
    testing::Values(
        IntegerCase{"decimal", "2", 2}, IntegerCase{"hexLower", "0x2", 2},
        IntegerCase{"hexUpperPrefix", "0X1F", 31}, IntegerCase{"hexMixedDigits", "0xaB", 171},
        IntegerCase{"hexLongestPositive", "0x7FFFFFFF", 2147483647},
        IntegerCase{"hexPastRange", "0x80000000", 77}, IntegerCase{"hexBadDigit", "0x1G", 77},
        IntegerCase{"hexSigned", "0x-1", 77}, IntegerCase{"hexDoublePrefix", "0x0x5", 77},
        IntegerCase{"prefixAlone", "0x", 77}, IntegerCase{"letters", "abc", 77},
        IntegerCase{"spacesTrimmed", " 5 ", 5}, IntegerCase{"quotedWithSpaces", "\" 5 \"", 77},
        IntegerCase{"quoted", "'5'", 5}, IntegerCase{"negative", "-1", -1},
        IntegerCase{"plusSign", "+3", 3}, IntegerCase{"signAlone", "-", 77},
        IntegerCase{"leadingZeroIsDecimal", "012", 12},
        IntegerCase{"largest", "2147483647", 2147483647},
        IntegerCase{"smallest", "-2147483648", -2147483647 - 1},
        IntegerCase{"pastLargest", "2147483648", 77},
        IntegerCase{"pastSmallest", "-2147483649", 77}, IntegerCase{"past32Bits", "4294967296", 77},
        IntegerCase{"farPastRange", "99999999999999999999999", 77}, IntegerCase{"empty", "", 77},
        IntegerCase{"trailingText", "5x", 77}, IntegerCase{"innerSpace", "1 2", 77},
        IntegerCase{"fraction", "1.5", 77}, IntegerCase{"dollarHex", "$10", 77},
        IntegerCase{"fullWidthDigit", "\xEF\xBC\x95", 77}),
    [](const testing::TestParamInfo<IntegerCase>& info) { return info.param.name; });

TEST(ReadIntegerMissing, MissingSectionOrKeyGivesTheDefault) {
    SettingsFolder folder;
    folder.writeFile("[Other]\nColor=1\n[Setting]\nRate=1\n");
    EXPECT_EQ(SettingsFile().ReadInteger("Setting", "Color", 5), 5);
    EXPECT_EQ(SettingsFile().ReadInteger("Absent", "Rate", 5), 5);
}

} // namespace
