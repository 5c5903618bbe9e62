// Profile strings on real files in a temporary folder: missing files, atomic replacement, and
// writes refused by the permission bits even for root.

#include "SettingsFolder.h"
#include "environment.h"
#include "error.h"
#include "profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

namespace {

// Runs the profile-string calls against files on disk and checks the bytes, permission bits and
// folder entries they leave. The first fixture creates the settings folder before each test, and
// its helpers fix the section to Setting and the fallback to "default", so a test names only a key
// and a value. A refused write is caught by writeFailure and compared with expectedMessage.
// RefusedWrite reuses that fixture with a table of modes. The ConfigHome fixture checks how the
// configuration folder is chosen, and puts the process-wide state it changes back afterwards.
class ProfileStrings : public testing::Test {
protected:
    void SetUp() override { QDir().mkpath(folder.folderPath()); }

    QString read(const char* key) const {
        return GetPrivateProfileString("Setting", key, "default", folder.filePath());
    }
    void write(const char* key, const char* value) const {
        WritePrivateProfileString("Setting", key, value, folder.filePath());
    }
    // The message of the error the write raises, empty when it raises none.
    QString writeFailure(const char* key, const char* value) const {
        // A write that raises nothing gives an empty string, which can never equal
        // expectedMessage, so an accepted write fails the comparison.
        try {
            write(key, value);
        } catch (const platform::Error& error) {
            EXPECT_FALSE(error.detail().isEmpty());
            return error.message();
        }
        return {};
    }
    // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot is
    // still seen.
    QStringList folderEntries() const {
        return QDir(folder.folderPath())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // stat follows symbolic links, and the mask drops the file type, leaving the nine permission
    // bits.
    int fileMode() const {
        struct stat status {};
        stat(QFile::encodeName(folder.filePath()).constData(), &status);
        return status.st_mode & 0777;
    }
    QString expectedMessage() const {
        return QStringLiteral("Cannot write the settings file ") + folder.filePath();
    }

    SettingsFolder folder;
};

TEST_F(ProfileStrings, MissingFileReadsDefault) {
    // A read must not create the file as a side effect.
    EXPECT_EQ(read("Rate"), "default");
    EXPECT_FALSE(folder.fileExists());
}

TEST_F(ProfileStrings, FirstWriteCreatesPlainUtf8FileWithLfEnds) {
    write("Rate", "2");
    EXPECT_EQ(folder.readFile(), "[Setting]\nRate=2\n");
    // Written as Rate and read as rate: key lookup ignores case.
    EXPECT_EQ(read("rate"), "2");
}

TEST_F(ProfileStrings, CrlfFileIsReadAndKeepsItsLineEnds) {
    folder.writeFile("[Setting]\r\nLineControl=1\r\nRate=0\r\n");
    // The value must come back without the carriage return that ends its line.
    EXPECT_EQ(read("LineControl"), "1");
    write("Rate", "2");
    EXPECT_EQ(folder.readFile(), "[Setting]\r\nLineControl=1\r\nRate=2\r\n");
}

TEST_F(ProfileStrings, WriteKeepsEveryOtherByte) {
    // The section and key differ from the written names in case and spacing but must still match.
    // The last line has no line end and must not gain one.
    const QByteArray before =
        "; Vantiro settings, edited by hand\n"
        "[Window]\nGeometry = 10 20 300 400\n\n"
        "[ setting ]\n# the speed\nrate = 0\nUnknown=\"kept\"\nno equals here\n\n"
        "[Extra]\nA=1";
    folder.writeFile(before);
    write("Rate", "2");
    QByteArray expected = before;
    // The key keeps its own spelling, while the spaces around the equals sign go.
    expected.replace("rate = 0", "rate=2");
    EXPECT_EQ(folder.readFile(), expected);
}

TEST_F(ProfileStrings, SuccessfulWriteLeavesNoTemporaryFile) {
    write("Rate", "1");
    write("Color", "2");
    EXPECT_EQ(folderEntries(), QStringList{QFileInfo(folder.filePath()).fileName()});
}

TEST_F(ProfileStrings, ExistingFileKeepsItsPermissionBits) {
    folder.writeFile("[Setting]\nRate=0\n");
    // 0640 differs from the 0644 a new file gets under umask 022, so a replacement with fresh
    // default bits would show.
    folder.setFileMode(0640);
    write("Rate", "1");
    EXPECT_EQ(fileMode(), 0640);
}

TEST_F(ProfileStrings, NewFileModeFollowsUmask) {
    const mode_t previous = umask(022);
    write("Rate", "1");
    umask(previous);
    // 0666 without the bits of umask 022 is 0644.
    EXPECT_EQ(fileMode(), 0644);
}

TEST_F(ProfileStrings, WriteThroughSymbolicLinkReplacesTheTargetAndKeepsTheLink) {
    const QString target = folder.configHome() + "/dotfiles.ini";
    QFile targetFile(target);
    ASSERT_TRUE(targetFile.open(QIODevice::WriteOnly));
    targetFile.write("[Setting]\nRate=0\n");
    targetFile.close();
    ASSERT_TRUE(QFile::link(target, folder.filePath()));

    write("Rate", "2");

    // Renaming a new file onto the link's own path would turn the link into a plain file and leave
    // the target old.
    EXPECT_TRUE(QFileInfo(folder.filePath()).isSymLink());
    QFile reread(target);
    ASSERT_TRUE(reread.open(QIODevice::ReadOnly));
    EXPECT_EQ(reread.readAll(), "[Setting]\nRate=2\n");
}

struct RefusalCase {
    const char* name;
    int fileMode;   // -1: no file
    int folderMode; // -1: leave as it is
};

// GoogleTest finds this by argument type; without it a failing case is printed as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// ProfileStrings already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RefusedWrite : public ProfileStrings, public testing::WithParamInterface<RefusalCase> {};

// Runs as root in CI, where access() passes everything: the refusal must come from the bits.
TEST_P(RefusedWrite, RaisesNamingTheFileAndChangesNothing) {
    const RefusalCase& c = GetParam();
    const QByteArray before = "; mine\n[Setting]\nRate=0\n";
    // The file is made before the folder loses its write bits, since an ordinary user could not
    // create it afterwards.
    if (c.fileMode >= 0) {
        folder.writeFile(before);
        folder.setFileMode(c.fileMode);
    }
    if (c.folderMode >= 0)
        folder.setFolderMode(c.folderMode);
    const QStringList entriesBefore = folderEntries();

    EXPECT_EQ(writeFailure("Rate", "2"), expectedMessage());

    // Gives the owner write access back, without which an ordinary user could not delete the
    // folder's entries.
    folder.setFolderMode(0700);
    EXPECT_EQ(folderEntries(), entriesBefore);
    EXPECT_EQ(folder.readFile(), c.fileMode >= 0 ? before : QByteArray());
}

// Replacing a file needs a new entry in its folder, so a 0555 folder refuses the write even when
// the file itself is 0644.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedWrite,
                         testing::Values(RefusalCase{"readOnlyFile", 0444, -1},
                                         RefusalCase{"noWriteBitsAtAll", 0400, -1},
                                         RefusalCase{"readOnlyFolder", 0644, 0555},
                                         RefusalCase{"readOnlyFolderNoFile", -1, 0555}),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             return info.param.name;
                         });

TEST_F(ProfileStrings, FolderBlockedByFileReadsDefaultAndWriteRaises) {
    // SetUp has already made the folder, so it must go before a file can take its place.
    QDir(folder.folderPath()).removeRecursively();
    folder.blockFolder();
    EXPECT_EQ(read("Rate"), "default");
    EXPECT_EQ(writeFailure("Rate", "2"), expectedMessage());
    EXPECT_TRUE(QFileInfo(folder.folderPath()).isFile());
}

TEST_F(ProfileStrings, UnreadableEntryAtTheFilePathIsNotOverwritten) {
    // A folder with something in it stands where the file should be, and it must survive the
    // failed write.
    ASSERT_TRUE(QDir().mkpath(folder.filePath() + "/inside"));
    EXPECT_EQ(read("Rate"), "default");
    EXPECT_EQ(writeFailure("Rate", "2"), expectedMessage());
    EXPECT_TRUE(QFileInfo(folder.filePath() + "/inside").isDir());
}

TEST_F(ProfileStrings, ValueWithLineBreakIsRefusedAndChangesNothing) {
    folder.writeFile("[Setting]\nRate=0\n");
    // Written as it is, this value would add a line that opens a section; the key below would add
    // a second equals sign to its line.
    EXPECT_EQ(writeFailure("Rate", "1\n[Evil]"), expectedMessage());
    EXPECT_EQ(writeFailure("Ra=te", "1"), expectedMessage());
    EXPECT_EQ(folder.readFile(), "[Setting]\nRate=0\n");
}

class ConfigHome : public testing::Test {
protected:
    void SetUp() override {
        savedOverride = platform::environment().configHome;
        savedXdg = qgetenv("XDG_CONFIG_HOME");
        // Kept apart from the bytes, which are empty both for an unset variable and for one set to
        // nothing.
        hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        // A set override would win over the variable and hide what the tests put there.
        platform::environment().configHome.clear();
    }
    void TearDown() override {
        platform::environment().configHome = savedOverride;
        if (hadXdg)
            qputenv("XDG_CONFIG_HOME", savedXdg);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString savedOverride;
    QByteArray savedXdg;
    bool hadXdg = false;
};

TEST_F(ConfigHome, OverrideWinsOverXdg) {
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg");
    platform::environment().configHome = "/tmp/fixture";
    EXPECT_EQ(platform::configHome(), "/tmp/fixture");
}

TEST_F(ConfigHome, AbsoluteXdgIsUsed) {
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg");
    EXPECT_EQ(platform::configHome(), "/tmp/xdg");
}

// A relative path counts as no setting at all, instead of being resolved against the current
// folder.
TEST_F(ConfigHome, UnsetEmptyOrRelativeXdgFallsBackToHomeConfig) {
    const QString fallback = QDir::homePath() + "/.config";
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(platform::configHome(), fallback);
    qputenv("XDG_CONFIG_HOME", "");
    EXPECT_EQ(platform::configHome(), fallback);
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(platform::configHome(), fallback);
}

} // namespace
