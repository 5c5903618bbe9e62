// Drive letters from a fixture mount table, and from the kernel's own.

#include "MountTable.h"

#include "drives.h"
#include "drives_internal.h"
#include "environment.h"
#include "mountinfo.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdint>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::driveMountPoint;
using platform::GetLogicalDrives;

namespace {

// Bit 0 stands for 'A', so bit('C') is 4 and bit('D') is 8. The letter has to be a capital from A
// to Z: anything below 'A' would give a negative shift, which is undefined.
constexpr std::uint32_t bit(char letter) {
    return 1u << (letter - 'A');
}

// "C=/ D=/media/ann/MBED ..." for the letters set in the mask.
QString lettersOf(std::uint32_t mask) {
    // Walks the mask from A to Z, so the text comes out in letter order whatever order the drives
    // were mounted in. An empty mask gives an empty string, which the table-change cases below use
    // to say that no drive is shown.
    QStringList drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (mask & bit(letter))
            drives.append(QString(QLatin1Char(letter)) + QLatin1Char('=') +
                          driveMountPoint(letter));
    }
    return drives.join(QLatin1Char(' '));
}

} // namespace

// --- mountinfo fields ----------------------------------------------------------------------------

struct EscapeCase {
    // The raw text as it stands in the table: "\\040" in the source is a backslash and three octal
    // digits there.
    const char* field;
    const char* decoded;
};

// One instance per escape case; no mount table is needed, since the decoder works on the bytes
// alone.
class MountinfoEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(MountinfoEscapes, AreDecoded) {
    EXPECT_EQ(platform::decodeMountinfoEscapes(GetParam().field), QByteArray(GetParam().decoded));
}

// Decoding is a single pass: "\134040" becomes "\040" and is not decoded again into a space. What
// is not a backslash with three octal digits stays as written, as in the cut-off "\04", "\9ab" and
// a lone backslash at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, MountinfoEscapes,
    ::testing::Values(EscapeCase{"/media/ann/MBED", "/media/ann/MBED"},
                      EscapeCase{"/media/ann/My\\040Disk", "/media/ann/My Disk"},
                      EscapeCase{"/mnt/a\\011b", "/mnt/a\tb"},
                      EscapeCase{"/mnt/a\\012b", "/mnt/a\nb"},
                      EscapeCase{"/mnt/a\\134b", "/mnt/a\\b"},
                      EscapeCase{"/mnt/\\134040", "/mnt/\\040"},
                      EscapeCase{"/mnt/end\\04", "/mnt/end\\04"},
                      EscapeCase{"/mnt/\\9ab", "/mnt/\\9ab"}, EscapeCase{"/mnt/\\", "/mnt/\\"}));

// Counting by spaces, "36", "35", "98:0" and "/mnt1" come first, so "/mnt2" is the fifth. The
// fourth field looks just as much like a path, so an error of one would return "/mnt1".
TEST(MountPointField, IsTheFifthField) {
    EXPECT_EQ(
        platform::mountPointField("36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root"),
        QByteArrayView("/mnt2"));
    // The fifth field may also end the line, with no space after it.
    EXPECT_EQ(platform::mountPointField("36 35 98:0 / /media/x"), QByteArrayView("/media/x"));
    // With only four fields there is no mount point, and the answer is empty rather than the last
    // field found.
    EXPECT_TRUE(platform::mountPointField("36 35 98:0 /").isEmpty());
    EXPECT_TRUE(platform::mountPointField("").isEmpty());
}

// --- the drive table -----------------------------------------------------------------------------

class Drives : public ::testing::Test {
protected:
    // Runs before each test body, so a test starts on its own fixture table. Tests that need
    // another table set mountinfoPath afterwards, which then takes the place of this one.
    void SetUp() override { mounts.useAsEnvironment(); }

    MountTable mounts;
};

// Nothing is mounted by the test itself, so the C drive comes from what the fixture table holds
// from the start. A letter that was never given out has an empty mount point.
TEST_F(Drives, RootIsCAndSystemMountsHaveNoLetter) {
    EXPECT_EQ(GetLogicalDrives(), bit('C'));
    EXPECT_EQ(driveMountPoint('C'), QStringLiteral("/"));
    EXPECT_EQ(driveMountPoint('D'), QString());
}

// All three are mounted before the first call, so the order of mounting cannot matter and the
// sorting decides. Natural order compares the numbers as numbers: MBED2 comes before MBED10, where
// a plain comparison of characters would put MBED10 first.
TEST_F(Drives, MountsSeenTogetherTakeLettersInNaturalOrder) {
    mounts.mount(QStringLiteral("/media/ann/MBED10"));
    mounts.mount(QStringLiteral("/run/media/bob/DAPLINK"));
    mounts.mount(QStringLiteral("/media/ann/MBED2"));

    EXPECT_EQ(
        lettersOf(GetLogicalDrives()),
        QStringLiteral("C=/ D=/media/ann/MBED2 E=/media/ann/MBED10 F=/run/media/bob/DAPLINK"));
}

// Sorting settles only the order among mount points first seen in the same reading. ALPHA sorts
// before ZETA but is seen one call later, so it gets E and ZETA keeps D.
TEST_F(Drives, LettersFollowFirstSightAndSurviveUnmounting) {
    mounts.mount(QStringLiteral("/media/ann/ZETA"));
    EXPECT_EQ(lettersOf(GetLogicalDrives()), QStringLiteral("C=/ D=/media/ann/ZETA"));

    mounts.mount(QStringLiteral("/media/ann/ALPHA"));
    EXPECT_EQ(lettersOf(GetLogicalDrives()),
              QStringLiteral("C=/ D=/media/ann/ZETA E=/media/ann/ALPHA"));

    // Only the bit for D goes; E does not move down to fill the gap.
    mounts.unmount(QStringLiteral("/media/ann/ZETA"));
    EXPECT_EQ(GetLogicalDrives(), bit('C') | bit('E'));

    // BETA is mounted first and both appear in the same reading, yet D stays reserved for ZETA.
    // BETA therefore takes F, the first letter never given out.
    mounts.mount(QStringLiteral("/media/ann/BETA"));
    mounts.mount(QStringLiteral("/media/ann/ZETA"));
    EXPECT_EQ(lettersOf(GetLogicalDrives()),
              QStringLiteral("C=/ D=/media/ann/ZETA E=/media/ann/ALPHA F=/media/ann/BETA"));
}

// The mask and the letter table answer different questions: the mask says what is mounted now,
// driveMountPoint() which path a letter belongs to. A caller can still ask for the path of D while
// the board is unplugged.
TEST_F(Drives, BitIsClearWhileTheBoardIsAway) {
    mounts.mount(QStringLiteral("/media/ann/MBED"));
    ASSERT_EQ(GetLogicalDrives(), bit('C') | bit('D'));

    mounts.unmount(QStringLiteral("/media/ann/MBED"));
    EXPECT_EQ(GetLogicalDrives(), bit('C'));
    EXPECT_EQ(driveMountPoint('D'), QStringLiteral("/media/ann/MBED"));

    // The board comes back as another device, /dev/sdc, and still gets D, because the letter
    // belongs to the mount point and not to the device.
    mounts.mount(QStringLiteral("/media/ann/MBED"), QStringLiteral("vfat"),
                 QStringLiteral("/dev/sdc"));
    EXPECT_EQ(GetLogicalDrives(), bit('C') | bit('D'));
}

// One mount point and whether it should count as removable media.
struct PlaceCase {
    const char* mountPoint;
    bool getsLetter;
};

// Takes the parameter through WithParamInterface because Drives already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class MountPlace : public Drives, public ::testing::WithParamInterface<PlaceCase> {};

// The only mount besides the root is the one under test, so a letter, if given, has to be D.
TEST_P(MountPlace, OnlyRemovableMediaFoldersGetALetter) {
    mounts.mount(QString::fromUtf8(GetParam().mountPoint));

    const std::uint32_t mask = GetLogicalDrives();

    // For a path that should get no letter this line shows only that the mask is not C and D
    // together; the last branch then demands exactly C.
    EXPECT_EQ(mask == (bit('C') | bit('D')), GetParam().getsLetter)
        << lettersOf(mask).toStdString();
    // Comparing the path as well as the bit checks the way through the table's escapes: a tab, a
    // newline, a backslash or a space in the name has to come back as itself.
    if (GetParam().getsLetter)
        EXPECT_EQ(driveMountPoint('D'), QString::fromUtf8(GetParam().mountPoint));
    else
        EXPECT_EQ(mask, bit('C'));
}

// The folder /mnt counts itself, as do mounts below it, while /media and /run/media count only for
// what is mounted below them. The match is by whole path components from the root: /mediabackup,
// /mnt2 and /run/mediax/a share only leading characters, and /home/ann/media/x has the folder name
// in the wrong place.
INSTANTIATE_TEST_SUITE_P(
    Cases, MountPlace,
    ::testing::Values(PlaceCase{"/media/ann/MBED", true}, PlaceCase{"/media/MBED", true},
                      PlaceCase{"/run/media/bob/DAPLINK", true}, PlaceCase{"/mnt", true},
                      PlaceCase{"/mnt/usb", true}, PlaceCase{"/media/ann/My Disk", true},
                      PlaceCase{"/media/ann/tab\there", true},
                      PlaceCase{"/media/ann/back\\slash", true},
                      PlaceCase{"/media/ann/new\nline", true},
                      PlaceCase{"/media/ann/DAPLINK\u00e9", true}, PlaceCase{"/media", false},
                      PlaceCase{"/run/media", false}, PlaceCase{"/mediabackup", false},
                      PlaceCase{"/mnt2", false}, PlaceCase{"/run/mediax/a", false},
                      PlaceCase{"/home/ann/media/x", false}, PlaceCase{"/srv/mnt/x", false},
                      PlaceCase{"/var/lib/docker/overlay2/x/merged", false}));

// The macro has to expand to a string literal, as it is joined with the path at compile time. All
// rows of the file are seen in one reading, so the letters follow the sorted paths: /media, then
// /mnt, then /run/media.
TEST_F(Drives, DesktopMountTableFromAFile) {
    platform::environment().mountinfoPath =
        QStringLiteral(VANTIRO_FIXTURES "/mountinfo/desktop.mountinfo");

    EXPECT_EQ(lettersOf(GetLogicalDrives()),
              QStringLiteral("C=/ D=/media/ann/MBED E=/media/ann/My Disk F=/mnt "
                             "G=/run/media/bob/DAPLINK"));
}

// Two rows with the same mount point make one drive. If the second row used up a letter, OTHER
// would get F instead of E.
TEST_F(Drives, StackedMountsOnOnePointShareItsLetter) {
    mounts.mount(QStringLiteral("/media/ann/MBED"));
    mounts.mount(QStringLiteral("/media/ann/MBED"), QStringLiteral("vfat"),
                 QStringLiteral("/dev/sdc"));
    mounts.mount(QStringLiteral("/media/ann/OTHER"));

    EXPECT_EQ(lettersOf(GetLogicalDrives()),
              QStringLiteral("C=/ D=/media/ann/MBED E=/media/ann/OTHER"));
}

// D to Z are 23 letters for 24 disks. In natural order DISK1 gets D and DISK23 gets Z, which
// leaves DISK24 without one.
TEST_F(Drives, MountPointsPastZGetNoLetter) {
    for (int i = 1; i <= 24; ++i)
        mounts.mount(QStringLiteral("/media/ann/DISK%1").arg(i));

    const std::uint32_t mask = GetLogicalDrives();

    // The lowest 26 bits are A to Z; taking out A and B leaves C to Z, which is 0x3FFFFFC.
    EXPECT_EQ(mask, ((1u << 26) - 1) & ~(bit('A') | bit('B')));
    EXPECT_EQ(driveMountPoint('Z'), QStringLiteral("/media/ann/DISK23"));

    // Letters are never handed out again, so DISK24 stays without one even when DISK1 goes.
    mounts.unmount(QStringLiteral("/media/ann/DISK1"));
    EXPECT_EQ(GetLogicalDrives(), mask & ~bit('D'));
}

// Without a table even C disappears, since the root is known only from its row. The letters live
// apart from the table and are still there when it returns.
TEST_F(Drives, UnreadableTableShowsNoDrivesAndKeepsTheLetters) {
    mounts.mount(QStringLiteral("/media/ann/MBED"));
    ASSERT_EQ(GetLogicalDrives(), bit('C') | bit('D'));

    mounts.removeFile();
    EXPECT_EQ(GetLogicalDrives(), 0u);

    // Writes the file again. The fixture still holds its earlier rows, so MBED is back beside
    // OTHER and shows up under D, its old letter.
    mounts.mount(QStringLiteral("/media/ann/OTHER"));
    EXPECT_EQ(lettersOf(GetLogicalDrives()),
              QStringLiteral("C=/ D=/media/ann/MBED E=/media/ann/OTHER"));
}

// The second row ends at the end of the file. A reader that took only lines closed by a newline
// would lose the drive mounted last.
TEST_F(Drives, LastLineWithoutNewlineCounts) {
    mounts.writeRaw("26 1 259:2 / / rw - ext4 /dev/root rw\n"
                    "950 26 8:17 / /media/ann/MBED rw - vfat /dev/sdb rw");

    EXPECT_EQ(lettersOf(GetLogicalDrives()), QStringLiteral("C=/ D=/media/ann/MBED"));
}

// Without the reset ALPHA would keep E for good, because D stays reserved for ZETA even though
// that is unmounted.
TEST_F(Drives, ResetForgetsLetters) {
    mounts.mount(QStringLiteral("/media/ann/ZETA"));
    // Called for its effect alone: this reading gives D to ZETA.
    GetLogicalDrives();
    mounts.unmount(QStringLiteral("/media/ann/ZETA"));
    mounts.mount(QStringLiteral("/media/ann/ALPHA"));
    // ALPHA is already mounted but has no letter yet. Letters are handed out by
    // GetLogicalDrives(); driveMountPoint() only looks them up.
    ASSERT_EQ(driveMountPoint('E'), QString());
    GetLogicalDrives();
    ASSERT_EQ(driveMountPoint('E'), QStringLiteral("/media/ann/ALPHA"));

    platform::resetDriveTable();

    EXPECT_EQ(lettersOf(GetLogicalDrives()), QStringLiteral("C=/ D=/media/ann/ALPHA"));
}

// --- changes between two calls -------------------------------------------------------------------

namespace {

// Writes into the file itself, keeping its inode, the way an editor saving in place does.
void rewriteInPlace(const QString& path, const QByteArray& text, const QDateTime& modified) {
    // The steps run from left to right and stop at the first failure, since neither writing nor
    // setFileTime() works on a file that is not open. WriteOnly cuts the existing file to nothing
    // and does not create a new one in its place.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() ||
        !file.setFileTime(modified, QFileDevice::FileModificationTime))
        ADD_FAILURE() << "cannot rewrite " << path.toStdString();
}

// A file that cannot be opened marks the test as failed, but the function still returns, with an
// empty array.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path.toStdString();
    return file.readAll();
}

} // namespace

// What happens to the mount table between two calls, with /media/ann/MBED mounted and read.
struct ChangeCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture anything; the table they act
    // on comes in as the argument.
    void (*change)(MountTable&);
    const char* letters; // what the next two calls answer, as lettersOf shows it
    int readings;        // how often those two calls read the table
};

// Adds the case to the Drives fixture, whose SetUp() gives every change a fresh table to start
// from.
class MountTableChange : public Drives, public ::testing::WithParamInterface<ChangeCase> {};

// Two calls follow each change. The first has to notice it, and the second has to give the same
// answer without reading again, so one change costs one reading and no change costs none.
TEST_P(MountTableChange, IsSeenOnceAtTheNextCall) {
    mounts.mount(QStringLiteral("/media/ann/MBED"));
    ASSERT_EQ(GetLogicalDrives(), bit('C') | bit('D'));
    // Taken after the first call, so the reading that found MBED is not counted.
    const int scansBefore = platform::mountTableScans();

    GetParam().change(mounts);

    EXPECT_EQ(lettersOf(GetLogicalDrives()), QString::fromUtf8(GetParam().letters));
    EXPECT_EQ(lettersOf(GetLogicalDrives()), QString::fromUtf8(GetParam().letters));
    EXPECT_EQ(platform::mountTableScans() - scansBefore, GetParam().readings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MountTableChange,
    ::testing::Values(
        ChangeCase{"Nothing", [](MountTable&) {}, "C=/ D=/media/ann/MBED", 0},
        ChangeCase{"BoardGone",
                   [](MountTable& mounts) { mounts.unmount(QStringLiteral("/media/ann/MBED")); },
                   "C=/", 1},
        ChangeCase{"BoardGoneAndBack",
                   [](MountTable& mounts) {
                       // The rows end up as they were before, yet one reading is expected: the
                       // change is noticed from the file, not by comparing its rows. The two
                       // writes between the calls cost one reading together.
                       mounts.unmount(QStringLiteral("/media/ann/MBED"));
                       mounts.mount(QStringLiteral("/media/ann/MBED"));
                   },
                   "C=/ D=/media/ann/MBED", 1},
        ChangeCase{"AnotherDriveMounted",
                   [](MountTable& mounts) { mounts.mount(QStringLiteral("/media/ann/OTHER")); },
                   "C=/ D=/media/ann/MBED E=/media/ann/OTHER", 1},
        ChangeCase{"TableRemoved", [](MountTable& mounts) { mounts.removeFile(); }, "", 0},
        ChangeCase{"TableRemovedAndWrittenAgain",
                   [](MountTable& mounts) {
                       // The table is missing only between the two calls, so no call ever sees it
                       // gone. MBED keeps D and OTHER is new.
                       mounts.removeFile();
                       mounts.mount(QStringLiteral("/media/ann/OTHER"));
                   },
                   "C=/ D=/media/ann/MBED E=/media/ann/OTHER", 1},
        ChangeCase{"FolderInPlaceOfTheTable",
                   [](MountTable& mounts) {
                       // The file has to go first, as mkdir() fails on a path that is taken.
                       mounts.removeFile();
                       if (!QDir().mkdir(mounts.path()))
                           ADD_FAILURE() << "cannot make a folder at the table's path";
                   },
                   "", 0},
        // A FIFO or a device at the path could hold up or flood the tick; neither is a table.
        ChangeCase{"FifoInPlaceOfTheTable",
                   [](MountTable& mounts) {
                       // As with the folder, mkfifo() fails while the old file is there.
                       mounts.removeFile();
                       if (mkfifo(QFile::encodeName(mounts.path()).constData(), 0600) != 0)
                           ADD_FAILURE() << "cannot make a FIFO at the table's path";
                   },
                   "", 0},
        ChangeCase{"PathToADevice",
                   [](MountTable&) {
                       // The fixture's file stays as it is; only the path leads elsewhere.
                       platform::environment().mountinfoPath = QStringLiteral("/dev/null");
                   },
                   "", 0},
        ChangeCase{"GrownInPlace",
                   [](MountTable& mounts) {
                       // The old content is read in full while the arguments are worked out,
                       // before rewriteInPlace() opens the file and empties it.
                       rewriteInPlace(mounts.path(),
                                      contentOf(mounts.path()) +
                                          "99 22 8:33 / /media/ann/OTHER rw - vfat /dev/sdc rw\n",
                                      QDateTime::currentDateTime());
                   },
                   "C=/ D=/media/ann/MBED E=/media/ann/OTHER", 1},
        // Same size and, on a coarse file-system clock, possibly the same time as the first
        // writing: the time is set apart, as a copy that keeps the original's time would.
        ChangeCase{"SameSizeInPlaceWithAnotherTime",
                   [](MountTable& mounts) {
                       // MBED and MBEE have the same length, so the size gives nothing away. To
                       // the letter table MBEE is a new mount point: it takes E, and the bit for D
                       // goes clear.
                       rewriteInPlace(mounts.path(),
                                      contentOf(mounts.path()).replace("/MBED ", "/MBEE "),
                                      QDateTime::currentDateTime().addSecs(-3600));
                   },
                   "C=/ E=/media/ann/MBEE", 1},
        ChangeCase{"PathToAnotherTable",
                   [](MountTable&) {
                       // MBED already has D from the first table and keeps it; the other mount
                       // points of the new table take E, F and G in sorted order.
                       platform::environment().mountinfoPath =
                           QStringLiteral(VANTIRO_FIXTURES "/mountinfo/desktop.mountinfo");
                   },
                   "C=/ D=/media/ann/MBED E=/media/ann/My Disk F=/mnt G=/run/media/bob/DAPLINK",
                   1}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// --- the kernel's table --------------------------------------------------------------------------

TEST_F(Drives, UnchangedKernelTableIsNotReadAgain) {
    platform::environment().mountinfoPath = QStringLiteral("/proc/self/mountinfo");
    // Readable, or the count below would hold for a table that is never read at all.
    ASSERT_NE(GetLogicalDrives() & bit('C'), 0u);
    // The reading that found the root is left out of the count.
    const int scansBefore = platform::mountTableScans();

    for (int call = 0; call < 1000; ++call)
        GetLogicalDrives();

    // Other processes may mount and unmount meanwhile, each change one reading; a table read on
    // every call would show 1000.
    EXPECT_LT(platform::mountTableScans() - scansBefore, 100);
}

// --- waiting for a change ------------------------------------------------------------------------

namespace {

// Whether the descriptor of `signal` is ready now, without waiting.
bool ready(const platform::ChangeSignal& signal) {
    // The two kinds of descriptor announce a change by different poll events; asking for the wrong
    // one would miss it.
    const short events = signal.ready == platform::ChangeSignal::Ready::Priority ? POLLPRI : POLLIN;
    struct pollfd watched = {signal.fd, events, 0};
    // poll() also returns a positive count for errors and hang-ups nobody asked for, so the
    // awaited event itself has to be among those returned.
    return poll(&watched, 1, 0) > 0 && (watched.revents & events) != 0;
}

} // namespace

// A fixture table tells of its changes through its folder: ready after each change, quiet again
// once the news is taken, and the next call reads the table.
TEST_F(Drives, AFixtureTableIsReadyToBeReadAgainAfterEachChange) {
    mounts.mount(QStringLiteral("/media/ann/MBED"));
    // The first reading has to come before the signal is checked, so that the mount above is old
    // news by then.
    ASSERT_EQ(GetLogicalDrives(), bit('C') | bit('D'));
    const platform::ChangeSignal signal = platform::logicalDrivesSignal();
    ASSERT_EQ(signal.ready, platform::ChangeSignal::Ready::Readable);
    EXPECT_FALSE(ready(signal));

    // The steps build on each other: each starts from the table the one before it left behind, so
    // they cannot be reordered.
    const struct {
        const char* name;
        void (*change)(MountTable&);
        std::uint32_t mask;
    } steps[] = {
        {"unmounted", [](MountTable& m) { m.unmount(QStringLiteral("/media/ann/MBED")); },
         bit('C')},
        {"mounted again", [](MountTable& m) { m.mount(QStringLiteral("/media/ann/MBED")); },
         bit('C') | bit('D')},
        {"removed", [](MountTable& m) { m.removeFile(); }, 0},
        {"written anew", [](MountTable& m) { m.mount(QStringLiteral("/media/ann/MBED")); },
         bit('C') | bit('D')},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(mounts);
        // The signal is asked for again each time instead of reusing the one from the start, so
        // the check holds for the descriptor valid at that moment.
        EXPECT_TRUE(ready(platform::logicalDrivesSignal()));
        // Without this call the descriptor would stay readable, and a loop waiting on it would
        // wake again and again for the same change.
        platform::logicalDrivesSignalled();
        EXPECT_FALSE(ready(platform::logicalDrivesSignal())) << "the news is taken";
        // The mask shows that the reading after the news is a fresh one: 0 with the table removed,
        // and D again for the same mount point once it is back.
        EXPECT_EQ(GetLogicalDrives(), step.mask);
    }
}

// The kernel's table tells through POLLPRI, and a wait on it takes the kernel's flag: after one,
// the table is read again whatever the flag says.
TEST_F(Drives, TheKernelTableIsReadAgainAfterAWaitOnIt) {
    platform::environment().mountinfoPath = QStringLiteral("/proc/self/mountinfo");
    ASSERT_NE(GetLogicalDrives() & bit('C'), 0u);
    const platform::ChangeSignal signal = platform::logicalDrivesSignal();
    EXPECT_EQ(signal.ready, platform::ChangeSignal::Ready::Priority);
    // Nothing is mounted between here and the last call, and no poll is made, so the one reading
    // expected comes from logicalDrivesSignalled() alone.
    const int scansBefore = platform::mountTableScans();
    platform::logicalDrivesSignalled();
    GetLogicalDrives();
    EXPECT_EQ(platform::mountTableScans() - scansBefore, 1);
}

// A real mount, in a mount namespace of a child process's own (so nothing outside sees it): the
// kernel's table flags it through POLLPRI on the descriptor logicalDrivesSignal() gives, and the
// next call after the news is taken sees the new drive. Needs the right to make mount namespaces
// (root, as in the project's CI containers); skipped otherwise.
TEST_F(Drives, AMountMakesTheKernelTableReadyAndIsSeenAfterIt) {
    // Leaving the namespace is not needed afterwards: it goes away with the child. A failed
    // expectation in the child would not reach the parent's test result, so the child answers
    // through its exit code.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // A new namespace starts as a copy whose shared mounts still pass changes on to the original.
    // Making the whole tree private, from the root down, stops that before anything is mounted.
    // The child leaves by _exit(), so it neither runs the parent's exit handlers nor goes on to
    // the remaining tests.
    if (child == 0) {
        // 2: no namespace of its own here; 1: the check failed.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
            _exit(2);
        // The table is opened after unshare(), so "self" means the child and the rows are those of
        // its own namespace.
        platform::environment().mountinfoPath = QStringLiteral("/proc/self/mountinfo");
        // The child inherits the parent's letters in its copy of memory; they are dropped so that
        // it starts from nothing.
        platform::resetDriveTable();
        const std::uint32_t before = GetLogicalDrives();
        const platform::ChangeSignal signal = platform::logicalDrivesSignal();
        struct pollfd watched = {signal.fd, POLLPRI, 0};
        // The descriptor has to be quiet first, or the readiness seen below could be left over
        // from earlier.
        const bool quietBefore = poll(&watched, 1, 0) == 0;
        if (mount("vantiro-test", "/mnt", "tmpfs", 0, "size=64k") != 0)
            _exit(2);
        // Waits for at most five seconds, so a change that is never announced fails the test
        // instead of hanging it.
        const bool ready = poll(&watched, 1, 5000) == 1 && (watched.revents & POLLPRI);
        platform::logicalDrivesSignalled();
        const std::uint32_t after = GetLogicalDrives();
        bool seen = false;
        // The letter is not fixed, as the machine may have other drives. Whichever one belongs to
        // /mnt has to be set now and clear before; C is left out because it is the root's.
        for (char letter = 'D'; letter <= 'Z'; ++letter)
            seen = seen || (driveMountPoint(letter) == QStringLiteral("/mnt") &&
                            (after & bit(letter)) && !(before & bit(letter)));
        const bool priority = signal.ready == platform::ChangeSignal::Ready::Priority;
        _exit(priority && quietBefore && ready && seen ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so it has to fail here before the code is
    // looked at.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "no mount namespace of its own can be made here (needs CAP_SYS_ADMIN)";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
