// Drive letters from a fixture mount table.

#include "MountTable.h"

#include "drives.h"
#include "environment.h"
#include "mountinfo.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cstdint>

using platform::driveMountPoint;
using platform::GetLogicalDrives;

namespace {

constexpr std::uint32_t bit(char letter) {
    return 1u << (letter - 'A');
}

// "C=/ D=/media/ann/MBED ..." for the letters set in the mask.
QString lettersOf(std::uint32_t mask) {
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
    const char* field;
    const char* decoded;
};

class MountinfoEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(MountinfoEscapes, AreDecoded) {
    EXPECT_EQ(platform::decodeMountinfoEscapes(GetParam().field), QByteArray(GetParam().decoded));
}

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

TEST(MountPointField, IsTheFifthField) {
    EXPECT_EQ(
        platform::mountPointField("36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root"),
        QByteArrayView("/mnt2"));
    EXPECT_EQ(platform::mountPointField("36 35 98:0 / /media/x"), QByteArrayView("/media/x"));
    EXPECT_TRUE(platform::mountPointField("36 35 98:0 /").isEmpty());
    EXPECT_TRUE(platform::mountPointField("").isEmpty());
}

// --- the drive table -----------------------------------------------------------------------------

class Drives : public ::testing::Test {
protected:
    void SetUp() override { mounts.useAsEnvironment(); }

    MountTable mounts;
};

TEST_F(Drives, RootIsCAndSystemMountsHaveNoLetter) {
    EXPECT_EQ(GetLogicalDrives(), bit('C'));
    EXPECT_EQ(driveMountPoint('C'), QStringLiteral("/"));
    EXPECT_EQ(driveMountPoint('D'), QString());
}

TEST_F(Drives, MountsSeenTogetherTakeLettersInNaturalOrder) {
    mounts.mount(QStringLiteral("/media/ann/MBED10"));
    mounts.mount(QStringLiteral("/run/media/bob/DAPLINK"));
    mounts.mount(QStringLiteral("/media/ann/MBED2"));

    EXPECT_EQ(
        lettersOf(GetLogicalDrives()),
        QStringLiteral("C=/ D=/media/ann/MBED2 E=/media/ann/MBED10 F=/run/media/bob/DAPLINK"));
}

TEST_F(Drives, LettersFollowFirstSightAndSurviveUnmounting) {
    mounts.mount(QStringLiteral("/media/ann/ZETA"));
    EXPECT_EQ(lettersOf(GetLogicalDrives()), QStringLiteral("C=/ D=/media/ann/ZETA"));

    mounts.mount(QStringLiteral("/media/ann/ALPHA"));
    EXPECT_EQ(lettersOf(GetLogicalDrives()),
              QStringLiteral("C=/ D=/media/ann/ZETA E=/media/ann/ALPHA"));

    mounts.unmount(QStringLiteral("/media/ann/ZETA"));
    EXPECT_EQ(GetLogicalDrives(), bit('C') | bit('E'));

    mounts.mount(QStringLiteral("/media/ann/BETA"));
    mounts.mount(QStringLiteral("/media/ann/ZETA"));
    EXPECT_EQ(lettersOf(GetLogicalDrives()),
              QStringLiteral("C=/ D=/media/ann/ZETA E=/media/ann/ALPHA F=/media/ann/BETA"));
}

TEST_F(Drives, BitIsClearWhileTheBoardIsAway) {
    mounts.mount(QStringLiteral("/media/ann/MBED"));
    ASSERT_EQ(GetLogicalDrives(), bit('C') | bit('D'));

    mounts.unmount(QStringLiteral("/media/ann/MBED"));
    EXPECT_EQ(GetLogicalDrives(), bit('C'));
    EXPECT_EQ(driveMountPoint('D'), QStringLiteral("/media/ann/MBED"));

    mounts.mount(QStringLiteral("/media/ann/MBED"), QStringLiteral("vfat"),
                 QStringLiteral("/dev/sdc"));
    EXPECT_EQ(GetLogicalDrives(), bit('C') | bit('D'));
}

struct PlaceCase {
    const char* mountPoint;
    bool getsLetter;
};

class MountPlace : public Drives, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(MountPlace, OnlyRemovableMediaFoldersGetALetter) {
    mounts.mount(QString::fromUtf8(GetParam().mountPoint));

    const std::uint32_t mask = GetLogicalDrives();

    EXPECT_EQ(mask == (bit('C') | bit('D')), GetParam().getsLetter)
        << lettersOf(mask).toStdString();
    if (GetParam().getsLetter)
        EXPECT_EQ(driveMountPoint('D'), QString::fromUtf8(GetParam().mountPoint));
    else
        EXPECT_EQ(mask, bit('C'));
}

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

TEST_F(Drives, DesktopMountTableFromAFile) {
    platform::environment().mountinfoPath =
        QStringLiteral(VANTIRO_FIXTURES "/mountinfo/desktop.mountinfo");

    EXPECT_EQ(lettersOf(GetLogicalDrives()),
              QStringLiteral("C=/ D=/media/ann/MBED E=/media/ann/My Disk F=/mnt "
                             "G=/run/media/bob/DAPLINK"));
}

TEST_F(Drives, StackedMountsOnOnePointShareItsLetter) {
    mounts.mount(QStringLiteral("/media/ann/MBED"));
    mounts.mount(QStringLiteral("/media/ann/MBED"), QStringLiteral("vfat"),
                 QStringLiteral("/dev/sdc"));
    mounts.mount(QStringLiteral("/media/ann/OTHER"));

    EXPECT_EQ(lettersOf(GetLogicalDrives()),
              QStringLiteral("C=/ D=/media/ann/MBED E=/media/ann/OTHER"));
}

TEST_F(Drives, MountPointsPastZGetNoLetter) {
    for (int i = 1; i <= 24; ++i)
        mounts.mount(QStringLiteral("/media/ann/DISK%1").arg(i));

    const std::uint32_t mask = GetLogicalDrives();

    EXPECT_EQ(mask, ((1u << 26) - 1) & ~(bit('A') | bit('B')));
    EXPECT_EQ(driveMountPoint('Z'), QStringLiteral("/media/ann/DISK23"));

    // Letters are never handed out again, so DISK24 stays without one even when DISK1 goes.
    mounts.unmount(QStringLiteral("/media/ann/DISK1"));
    EXPECT_EQ(GetLogicalDrives(), mask & ~bit('D'));
}

TEST_F(Drives, UnreadableTableShowsNoDrivesAndKeepsTheLetters) {
    mounts.mount(QStringLiteral("/media/ann/MBED"));
    ASSERT_EQ(GetLogicalDrives(), bit('C') | bit('D'));

    mounts.removeFile();
    EXPECT_EQ(GetLogicalDrives(), 0u);

    mounts.mount(QStringLiteral("/media/ann/OTHER"));
    EXPECT_EQ(lettersOf(GetLogicalDrives()),
              QStringLiteral("C=/ D=/media/ann/MBED E=/media/ann/OTHER"));
}

TEST_F(Drives, LastLineWithoutNewlineCounts) {
    mounts.writeRaw("26 1 259:2 / / rw - ext4 /dev/root rw\n"
                    "950 26 8:17 / /media/ann/MBED rw - vfat /dev/sdb rw");

    EXPECT_EQ(lettersOf(GetLogicalDrives()), QStringLiteral("C=/ D=/media/ann/MBED"));
}

TEST_F(Drives, ResetForgetsLetters) {
    mounts.mount(QStringLiteral("/media/ann/ZETA"));
    GetLogicalDrives();
    mounts.unmount(QStringLiteral("/media/ann/ZETA"));
    mounts.mount(QStringLiteral("/media/ann/ALPHA"));
    ASSERT_EQ(driveMountPoint('E'), QString());
    GetLogicalDrives();
    ASSERT_EQ(driveMountPoint('E'), QStringLiteral("/media/ann/ALPHA"));

    platform::resetDriveTable();

    EXPECT_EQ(lettersOf(GetLogicalDrives()), QStringLiteral("C=/ D=/media/ann/ALPHA"));
}
