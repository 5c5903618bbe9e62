// The program's settings file: where it lives, its section and keys, and what the user sees on the
// first run and when the folder cannot be made.

#include "SettingsFile.h"
#include "SettingsFolder.h"
#include "environment.h"
#include "error.h"

#include <QDir>
#include <QFileInfo>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Runs SettingsFile on a real file below a SettingsFolder, through which the tests also read,
// write and block that file behind its back. The folder is made first in each test, because
// SettingsFile takes its path from the configuration home in force. Whole files are compared as
// text, so the order of the keys, their case and the spacing all count. The file is named after
// the running executable, so the expected path holds only while this test program is called
// test_settings_file.
TEST(SettingsFileLocation, IsVantiroFolderAndExecutableNameUnderConfigHome) {
    SettingsFolder folder;
    EXPECT_EQ(SettingsFile().path(), folder.configHome() + "/Vantiro/test_settings_file.ini");
}

TEST(SettingsFileLocation, CreatesTheFolderWithItsParents) {
    SettingsFolder folder;
    // Has to come before SettingsFile is constructed, since the constructor is what makes the
    // folder.
    platform::environment().configHome = folder.configHome() + "/not/yet";
    const SettingsFile settings;
    EXPECT_TRUE(QFileInfo(folder.configHome() + "/not/yet/Vantiro").isDir());
    EXPECT_FALSE(QFileInfo::exists(settings.path()));
}

TEST(SettingsFileFirstRun, ReadsZeroAndCreatesTheFileAtTheFirstWrite) {
    SettingsFolder folder;
    SettingsFile settings;
    EXPECT_TRUE(QFileInfo(folder.folderPath()).isDir());
    // A key that is not there reads as 0, just like a stored 0, so a caller cannot tell the two
    // apart.
    for (SettingsFile::Key key : {SettingsFile::Key::LineControl, SettingsFile::Key::Color,
                                  SettingsFile::Key::Rate, SettingsFile::Key::Drive})
        EXPECT_EQ(settings.read(key), 0) << int(key);
    EXPECT_FALSE(folder.fileExists());

    // Drive is written before Rate and stays first in the file: a new key goes after those already
    // there.
    settings.write(SettingsFile::Key::Drive, -1);
    settings.write(SettingsFile::Key::Rate, 2);
    EXPECT_EQ(folder.readFile(), "[Setting]\nDrive=-1\nRate=2\n");
}

TEST(SettingsFileNames, RateIsWrittenAsRateAndFoundAsRate) {
    SettingsFolder folder;
    // Each call uses a SettingsFile of its own, so the value has to travel through the file and
    // cannot come from a member.
    SettingsFile().write(SettingsFile::Key::Rate, 2);
    EXPECT_EQ(folder.readFile(), "[Setting]\nRate=2\n");
    EXPECT_EQ(SettingsFile().read(SettingsFile::Key::Rate), 2);
    folder.writeFile("[setting]\nrate=1\n");
    EXPECT_EQ(SettingsFile().read(SettingsFile::Key::Rate), 1);
    // The write finds the lower-case line and changes its value in place. A match by exact case
    // would add a second section or key and leave the old value behind.
    SettingsFile().write(SettingsFile::Key::Rate, 0);
    EXPECT_EQ(folder.readFile(), "[setting]\nrate=0\n");
}

TEST(SettingsFileNames, EachChoiceHasItsKey) {
    SettingsFolder folder;
    const SettingsFile settings;
    settings.write(SettingsFile::Key::LineControl, 1);
    settings.write(SettingsFile::Key::Color, 2);
    settings.write(SettingsFile::Key::Rate, 0);
    settings.write(SettingsFile::Key::Drive, 3);
    EXPECT_EQ(folder.readFile(), "[Setting]\nLineControl=1\nColor=2\nRate=0\nDrive=3\n");
}

TEST(SettingsFileNames, HandEditedSectionWithSpacesAndOtherCase) {
    SettingsFolder folder;
    folder.writeFile("[ setting ]\nLINECONTROL = 2\n");
    EXPECT_EQ(SettingsFile().read(SettingsFile::Key::LineControl), 2);
}

TEST(SettingsFileCache, EveryReadSeesTheFileAsItIsNow) {
    SettingsFolder folder;
    const SettingsFile settings;
    folder.writeFile("[Setting]\nColor=1\n");
    EXPECT_EQ(settings.read(SettingsFile::Key::Color), 1);
    // The new content is as long as the old and may follow within one tick of the file's
    // timestamp, so a cache that trusts size and time could miss it.
    folder.writeFile("[Setting]\nColor=2\n");
    EXPECT_EQ(settings.read(SettingsFile::Key::Color), 2);
}

TEST(SettingsFileBlockedFolder, ReadsZeroAndEveryWriteRaisesNamingTheFile) {
    SettingsFolder folder;
    folder.blockFolder();
    SettingsFile settings;
    EXPECT_EQ(settings.path(), folder.filePath());
    // With a plain file in the folder's place neither the constructor nor a read raises; the
    // trouble shows at the first write.
    EXPECT_EQ(settings.read(SettingsFile::Key::Color), 0);
    try {
        settings.write(SettingsFile::Key::Color, 1);
        ADD_FAILURE() << "the write did not raise";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.message(), "Cannot write the settings file " + folder.filePath());
    }
    // The failed write has not removed what stood in the way.
    EXPECT_TRUE(QFileInfo(folder.folderPath()).isFile());
}

TEST(SettingsFileReadOnly, WriteRaisesAndKeepsTheFile) {
    SettingsFolder folder;
    folder.writeFile("[Setting]\nColor=1\n");
    folder.setFileMode(0444);
    EXPECT_THROW(SettingsFile().write(SettingsFile::Key::Color, 2), platform::Error);
    // A write that emptied the file before failing would lose the old value.
    EXPECT_EQ(folder.readFile(), "[Setting]\nColor=1\n");
}

TEST(SettingsFileValues, HexIsReadAndWhatIsNoNumberReadsZero) {
    SettingsFolder folder;
    // "abc" would be 2748 if read as hexadecimal, but without the 0x in front it is no number and
    // reads 0.
    folder.writeFile("[Setting]\nLineControl=0x2\nColor=abc\n");
    EXPECT_EQ(SettingsFile().read(SettingsFile::Key::LineControl), 2);
    EXPECT_EQ(SettingsFile().read(SettingsFile::Key::Color), 0);
}

} // namespace
