// An INI file on real files in a temporary folder: missing files, atomic replacement, writes
// refused by the permission bits even for root, and how integers are read back.

#include "SettingsFolder.h"
#include "environment.h"
#include "error.h"
#include "file_io.h"
#include "ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives each test a settings folder of its own and short ways to write, read and inspect the file
// in it. The helpers go to the disk through file(), which makes a new IniFile each time, so no
// object carries a value from a write to the next read.
class IniFileOnDisk : public testing::Test {
protected:
    // Makes the folder but not the file, so a test can put its own file there or begin without
    // one.
    void SetUp() override { QDir().mkpath(folder.folderPath()); }

    // The word "default" is in none of the files the tests write, so getting it back means that no
    // value was found.
    QString read(const char* key) const { return file().readString("Setting", key, "default"); }
    void write(const char* key, const char* value) const {
        file().writeString("Setting", key, value);
    }
    platform::IniFile file() const { return platform::IniFile(folder.filePath()); }
    // The message of the error the write raises, empty when it raises none.
    QString writeFailure(const char* key, const char* value) const {
        // Only platform::Error is caught; any other exception ends the test as a failure. An error
        // also has to carry a reason in its detail, not just the message.
        try {
            write(key, value);
        } catch (const platform::Error& error) {
            EXPECT_FALSE(error.detail().isEmpty());
            return error.message();
        }
        return {};
    }
    // Hidden entries are listed too, because the temporaries have names starting with a dot.
    QStringList folderEntries() const {
        return QDir(folder.folderPath())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    int fileMode() const {
        // Starts zeroed, so if stat() fails the mode comes out as 0 and matches none of the
        // expected ones.
        struct stat status {};
        stat(QFile::encodeName(folder.filePath()).constData(), &status);
        // Keeps the nine permission bits and drops the file type, which st_mode holds as well.
        return status.st_mode & 0777;
    }
    QString expectedMessage() const {
        return QStringLiteral("Cannot write the settings file ") + folder.filePath();
    }

    SettingsFolder folder;
};

// Reading has no side effect: asking for a value does not create the file.
TEST_F(IniFileOnDisk, MissingFileReadsDefault) {
    EXPECT_EQ(read("Rate"), "default");
    EXPECT_FALSE(folder.fileExists());
}

// The key is written as "Rate" and found as "rate", so the lookup ignores case while the file
// keeps the spelling it was given.
TEST_F(IniFileOnDisk, FirstWriteCreatesPlainUtf8FileWithLfEnds) {
    write("Rate", "2");
    EXPECT_EQ(folder.readFile(), "[Setting]\nRate=2\n");
    EXPECT_EQ(read("rate"), "2");
}

// The line that is rewritten has to end in CRLF like its neighbours; a bare LF there would leave
// the file with mixed line ends.
TEST_F(IniFileOnDisk, CrlfFileIsReadAndKeepsItsLineEnds) {
    folder.writeFile("[Setting]\r\nLineControl=1\r\nRate=0\r\n");
    EXPECT_EQ(read("LineControl"), "1");
    write("Rate", "2");
    EXPECT_EQ(folder.readFile(), "[Setting]\r\nLineControl=1\r\nRate=2\r\n");
}

// The section "[ setting ]" is matched despite its spaces and small letters. Only the line of the
// key changes: it keeps the file's spelling "rate" and loses the spaces around the equals sign.
// Comments, blank lines, a line without an equals sign and the missing newline at the end all
// stay.
TEST_F(IniFileOnDisk, WriteKeepsEveryOtherByte) {
    const QByteArray before =
        "; Vantiro settings, edited by hand\n"
        "[Window]\nGeometry = 10 20 300 400\n\n"
        "[ setting ]\n# the speed\nrate = 0\nUnknown=\"kept\"\nno equals here\n\n"
        "[Extra]\nA=1";
    folder.writeFile(before);
    write("Rate", "2");
    QByteArray expected = before;
    expected.replace("rate = 0", "rate=2");
    EXPECT_EQ(folder.readFile(), expected);
}

// The first write creates the file and the second replaces it; neither way may leave anything
// beside it.
TEST_F(IniFileOnDisk, SuccessfulWriteLeavesNoTemporaryFile) {
    write("Rate", "1");
    write("Color", "2");
    EXPECT_EQ(folderEntries(), QStringList{QFileInfo(folder.filePath()).fileName()});
}

// The mode 0640 differs from the 0644 that a new file gets under the common umask of 022, so the
// bits must have been carried over from the old file.
TEST_F(IniFileOnDisk, ExistingFileKeepsItsPermissionBits) {
    folder.writeFile("[Setting]\nRate=0\n");
    folder.setFileMode(0640);
    write("Rate", "1");
    EXPECT_EQ(fileMode(), 0640);
}

// A new file asks for 0666, and 0666 without 022 is 0644. The umask belongs to the whole process,
// so it is put back before anything is checked.
TEST_F(IniFileOnDisk, NewFileModeFollowsUmask) {
    const mode_t previous = umask(022);
    write("Rate", "1");
    umask(previous);
    EXPECT_EQ(fileMode(), 0644);
}

// Replacing the path itself would put a plain file where the link was and leave the linked file
// with its old content, so the link has to be followed first.
TEST_F(IniFileOnDisk, WriteThroughSymbolicLinkReplacesTheTargetAndKeepsTheLink) {
    const QString target = folder.configHome() + "/dotfiles.ini";
    QFile targetFile(target);
    ASSERT_TRUE(targetFile.open(QIODevice::WriteOnly));
    targetFile.write("[Setting]\nRate=0\n");
    // Closing writes out the buffer; the content has to be on disk before IniFile reads it through
    // the link.
    targetFile.close();
    ASSERT_TRUE(QFile::link(target, folder.filePath()));

    write("Rate", "2");

    EXPECT_TRUE(QFileInfo(folder.filePath()).isSymLink());
    QFile reread(target);
    ASSERT_TRUE(reread.open(QIODevice::ReadOnly));
    EXPECT_EQ(reread.readAll(), "[Setting]\nRate=2\n");
}

// The permission bits under which a write has to be refused.
struct RefusalCase {
    const char* name;
    int fileMode;   // -1: no file
    int folderMode; // -1: leave as it is
};

// GoogleTest finds this through the argument's type, so it has to stand in the same namespace as
// RefusalCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the case to the on-disk fixture, which already derives from testing::Test.
class RefusedWrite : public IniFileOnDisk, public testing::WithParamInterface<RefusalCase> {};

// Runs as root in CI, where access() passes everything: the refusal must come from the bits.
TEST_P(RefusedWrite, RaisesNamingTheFileAndChangesNothing) {
    const RefusalCase& c = GetParam();
    const QByteArray before = "; mine\n[Setting]\nRate=0\n";
    // The file is put in place before the folder loses its write bits; for an ordinary user it
    // could not be created afterwards.
    if (c.fileMode >= 0) {
        folder.writeFile(before);
        folder.setFileMode(c.fileMode);
    }
    if (c.folderMode >= 0)
        folder.setFolderMode(c.folderMode);
    // Listed just before the write, so that a temporary left by the refused write would show as an
    // extra entry.
    const QStringList entriesBefore = folderEntries();

    EXPECT_EQ(writeFailure("Rate", "2"), expectedMessage());

    // Gives the folder its write bits back, without which an ordinary user could not clear it away
    // after the test.
    folder.setFolderMode(0700);
    EXPECT_EQ(folderEntries(), entriesBefore);
    // In the case without a file the content has to be empty still, meaning that the refused write
    // created nothing.
    EXPECT_EQ(folder.readFile(), c.fileMode >= 0 ? before : QByteArray());
}

// In "readOnlyFolder" the file itself may be written, but saving replaces it, which needs a new
// entry in the folder; the folder's bits therefore count as well. The last case is the same with
// no file there yet.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedWrite,
                         testing::Values(RefusalCase{"readOnlyFile", 0444, -1},
                                         RefusalCase{"noWriteBitsAtAll", 0400, -1},
                                         RefusalCase{"readOnlyFolder", 0644, 0555},
                                         RefusalCase{"readOnlyFolderNoFile", -1, 0555}),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             return info.param.name;
                         });

TEST_F(IniFileOnDisk, FolderBlockedByFileReadsDefaultAndWriteRaises) {
    // SetUp() has made the folder, and it has to go before a file can take its place.
    QDir(folder.folderPath()).removeRecursively();
    folder.blockFolder();
    EXPECT_EQ(read("Rate"), "default");
    EXPECT_EQ(writeFailure("Rate", "2"), expectedMessage());
    EXPECT_TRUE(QFileInfo(folder.folderPath()).isFile());
}

// A folder stands where the file should be. The entry inside shows that the write neither emptied
// nor replaced it.
TEST_F(IniFileOnDisk, UnreadableEntryAtTheFilePathIsNotOverwritten) {
    ASSERT_TRUE(QDir().mkpath(folder.filePath() + "/inside"));
    EXPECT_EQ(read("Rate"), "default");
    EXPECT_EQ(writeFailure("Rate", "2"), expectedMessage());
    EXPECT_TRUE(QFileInfo(folder.filePath() + "/inside").isDir());
}

// The format has no way to escape these characters, so they would change the meaning of the line.
// The value "1\n[Evil]" would open a new section, "Ra=te" with the value 1 would read back as the
// key "Ra" with "te=1", and ";Rate" would be a comment. A key of one space would be empty after
// trimming.
TEST_F(IniFileOnDisk, EntriesThatWouldReadBackAsSomethingElseAreRefused) {
    folder.writeFile("[Setting]\nRate=0\n");
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } refused[] = {
        {"Setting", "Rate", "1\n[Evil]"}, {"Setting", "Ra=te", "1"}, {"Setting", "[a]", "1"},
        {"Setting", " [a", "1"},          {"Setting", "a]", "1"},    {"Setting", ";Rate", "1"},
        {"Setting", "#Rate", "1"},        {"Setting", " ", "1"},     {"Set\nting", "Rate", "1"},
        {"[Setting", "Rate", "1"},        {"Setting]", "Rate", "1"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key + " = " + c.value);
        try {
            file().writeString(c.section, c.key, c.value);
            ADD_FAILURE() << "the write was not refused";
        } catch (const platform::Error& error) {
            EXPECT_EQ(error.message(), expectedMessage());
        }
    }
    // Checked once after all the refusals, so a single write that got through would show here.
    EXPECT_EQ(folder.readFile(), "[Setting]\nRate=0\n");
    // The counterpart: spaces inside names are fine, and a value may contain "=" and ";", since
    // the first equals sign ends the key and a semicolon starts a comment only at the start of a
    // line.
    file().writeString("Other Section", "Key With Spaces", "a=b;c");
    EXPECT_EQ(file().readString("other section", "key with spaces", ""), "a=b;c");
}

// Anything but a small regular file at the path is left alone: reads give the default at once
// (never blocking on a pipe, never reading a device without end), check() names the file and the
// reason, and writes refuse rather than replace it.
TEST_F(IniFileOnDisk, WhatIsNoSettingsFileIsReadAsMissingAndNeverReplaced) {
    const struct {
        const char* name;
        // Puts the entry at the given path. A failing ASSERT in one of these returns from the
        // lambda only, and the checks below still run.
        std::function<void(const QString& path)> make;
        // A part of the error's detail that tells the kinds apart; the message is the same for all
        // of them.
        const char* reason;
    } cases[] = {
        {"named pipe",
         [](const QString& path) { ASSERT_EQ(mkfifo(QFile::encodeName(path), 0600), 0); },
         "named pipe"},
        {"device", [](const QString& path) { ASSERT_TRUE(QFile::link("/dev/zero", path)); },
         "device"},
        {"folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }, "folder"},
        {"large file",
         [](const QString& path) {
             // The section and key take 17 bytes, so the filler of kMaxFileSize puts the file 17
             // bytes over the limit. The valid Rate=1 at the top matters: a reader that took just
             // the beginning would return "1" and not the default.
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("[Setting]\nRate=1\n");
             file.write(QByteArray(platform::kMaxFileSize, ';'));
         },
         "bytes long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(folder.filePath());
        EXPECT_EQ(read("Rate"), "default");
        // A read hides the problem behind the default, so check() is the way to learn of it.
        try {
            file().check();
            ADD_FAILURE() << "check() passed";
        } catch (const platform::Error& error) {
            EXPECT_EQ(error.message(), "Cannot read the settings file " + folder.filePath());
            EXPECT_TRUE(error.detail().contains(c.reason)) << error.detail().toStdString();
        }
        EXPECT_EQ(writeFailure("Rate", "2"), expectedMessage());
        // exists() follows a link to its target, so isSymLink() is asked as well to cover the link
        // itself.
        EXPECT_TRUE(QFileInfo(folder.filePath()).exists() ||
                    QFileInfo(folder.filePath()).isSymLink());
        // The first call removes a file, a pipe or a link, without touching the link's target; the
        // second is for the folder. The path has to be free for the next case.
        QFile::remove(folder.filePath());
        QDir(folder.filePath()).removeRecursively();
    }
    file().check(); // a missing file passes
}

// The limit is inclusive: a file of exactly kMaxFileSize bytes passes, while the case above shows
// one that is larger refused.
TEST_F(IniFileOnDisk, AFileAtTheLimitIsStillRead) {
    QByteArray text = "[Setting]\nRate=1\n";
    // The filler is one long comment line that brings the text to the limit exactly, counting what
    // is already there.
    text.append(QByteArray(platform::kMaxFileSize - text.size(), ';'));
    folder.writeFile(text);
    file().check();
    EXPECT_EQ(read("Rate"), "1");
}

// A save killed between its temporary file and the rename leaves the temporary behind; the next
// save clears what dead writers left, and never what a running writer is still filling.
TEST_F(IniFileOnDisk, TemporariesOfDeadWritersGoAtTheNextSave) {
    // A child that exits at once supplies a process ID that was real and is now free. It has to be
    // waited for, because until then it remains as a zombie and its ID still exists.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    // A failed fork() gives -1, which waitpid() would take to mean any child.
    ASSERT_GT(dead, 0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const QString name = QFileInfo(folder.filePath()).fileName();
    // Builds a name out of a dot, the settings file's name, the writer's process ID and a suffix,
    // and leaves a half-written file there, as a killed save would.
    const auto litter = [&](qint64 pid, const char* suffix) {
        const QString path =
            folder.folderPath() + QString("/.%1.%2.%3").arg(name).arg(pid).arg(suffix);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Setting]\nRate=");
        return QFileInfo(path).fileName();
    };
    const QString deadWriters = litter(dead, "k3j9x");
    // The parent of the test process is still running, so its ID stands for a live writer.
    const QString liveWriters = litter(getppid(), "p0q1r");
    // Starts like a temporary but has no process ID in it, so the clearing must not take it for
    // one.
    const QString notOurs = "." + name + ".backup";
    folder.writeFile("[Setting]\nRate=0\n");
    QFile(folder.folderPath() + "/" + notOurs).open(QIODevice::WriteOnly);

    write("Rate", "1");

    const QStringList left = folderEntries();
    EXPECT_FALSE(left.contains(deadWriters));
    EXPECT_TRUE(left.contains(liveWriters));
    EXPECT_TRUE(left.contains(notOurs));
    // The three are the settings file, the live writer's temporary and the backup; the new save's
    // own temporary is gone too.
    EXPECT_EQ(left.size(), 3);
    EXPECT_EQ(folder.readFile(), "[Setting]\nRate=1\n");
}

// Two ways in which making the folder fails: a plain file where a parent folder should be, and a
// name of 300 characters, above the 255 bytes that common Linux file systems allow. Reporting only
// the later failure to open the file would say "No such file" and hide the cause.
TEST_F(IniFileOnDisk, AFolderThatCannotBeMadeSaysWhyNotThatItIsMissing) {
    const QString blocker = folder.configHome() + "/blocker";
    QFile(blocker).open(QIODevice::WriteOnly);
    const QString longName(300, 'x');
    for (const QString& path :
         {blocker + "/Vantiro/v.ini", folder.configHome() + "/" + longName + "/v.ini"}) {
        // Shortened, since the second path contains the very long name.
        SCOPED_TRACE(path.left(80).toStdString());
        try {
            platform::IniFile(path).writeString("Setting", "Rate", "1");
            ADD_FAILURE() << "the write did not fail";
        } catch (const platform::Error& error) {
            EXPECT_EQ(error.message(), "Cannot write the settings file " + path);
            EXPECT_FALSE(error.detail().contains("No such file")) << error.detail().toStdString();
            EXPECT_TRUE(error.detail().contains("cannot be created"))
                << error.detail().toStdString();
        }
    }
    // The counterpart: folders that are merely missing, here two levels of them, are made by the
    // write itself.
    const QString later = folder.configHome() + "/made/later/v.ini";
    platform::IniFile(later).writeString("Setting", "Rate", "1");
    EXPECT_EQ(platform::IniFile(later).readString("Setting", "Rate", ""), "1");
}

// One spelling of a number in the file and what it has to read as.
struct IntegerCase {
    const char* name;
    QByteArray valueText; // as it stands after "LineControl=" in the file
    int expected;         // with the default 77
};

// Prints the name of the case in a failure in place of its members.
void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadInteger : public IniFileOnDisk, public testing::WithParamInterface<IntegerCase> {};

// The default 77 is the result of none of the valid cases, so it shows clearly that a text was
// rejected as a whole and not read up to the first bad character.
TEST_P(ReadInteger, ParsesLikeTheSettingsOfTheProgram) {
    folder.writeFile("[Setting]\nLineControl=" + GetParam().valueText + "\n");
    EXPECT_EQ(file().readInteger("Setting", "LineControl", 77), GetParam().expected);
}

// Numbers out of range give the default and do not wrap: 0x80000000 is 2147483648, one more than
// an int holds, and reads as 77, not as a negative number. A leading zero does not mean octal, so
// "012" is 12. Spaces around the value are trimmed, but those inside quotes belong to it and spoil
// the number. The smallest value is written as a subtraction because 2147483648 itself does not
// fit in an int.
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

// Color exists only under [Other] and Rate only under [Setting], both with the value 1. Getting 5
// shows that the lookup stays in its own section and does not fall back to another.
TEST_F(IniFileOnDisk, MissingSectionOrKeyReadsTheDefaultInteger) {
    folder.writeFile("[Other]\nColor=1\n[Setting]\nRate=1\n");
    EXPECT_EQ(file().readInteger("Setting", "Color", 5), 5);
    EXPECT_EQ(file().readInteger("Absent", "Rate", 5), 5);
}

// Both the override and XDG_CONFIG_HOME belong to the whole process, so each test saves them and
// puts them back; otherwise a test running later could look for its settings in the wrong place.
class ConfigHome : public testing::Test {
protected:
    void SetUp() override {
        savedOverride = platform::environment().configHome;
        savedXdg = qgetenv("XDG_CONFIG_HOME");
        // qgetenv() returns an empty array for an unset variable as well as for an empty one, so
        // whether it was set has to be remembered separately.
        hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        // An override left in place would win over XDG_CONFIG_HOME and hide what these tests look
        // at.
        platform::environment().configHome.clear();
    }
    void TearDown() override {
        platform::environment().configHome = savedOverride;
        // A variable that was unset before has to be unset again, not set to an empty text.
        if (hadXdg)
            qputenv("XDG_CONFIG_HOME", savedXdg);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString savedOverride;
    QByteArray savedXdg;
    bool hadXdg = false;
};

// Both are set to different folders, so the answer shows which one comes first.
TEST_F(ConfigHome, OverrideWinsOverXdg) {
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg");
    platform::environment().configHome = "/tmp/fixture";
    EXPECT_EQ(platform::configHome(), "/tmp/fixture");
}

TEST_F(ConfigHome, AbsoluteXdgIsUsed) {
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg");
    EXPECT_EQ(platform::configHome(), "/tmp/xdg");
}

// Unset, empty and relative are tried in turn and all give the same folder. A relative path would
// depend on the directory the program was started from, so it is ignored and not resolved.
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
