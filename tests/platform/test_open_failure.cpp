// The detail texts of a failed port open for the causes a user meets without a busy port: no
// permission, a device that vanished, a number that names no device, and any other OS error. Each
// errno comes from a real open() on a condition made for it.

#include "environment.h"
#include "open_failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::describeOpenFailure;
using platform::TtyCause;
using platform::ttyFailure;

namespace {

constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

// The errno of open(path), or 0 when it opened.
int openError(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), kOpenFlags);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

// The errno that open(target) gives to the user "nobody" without supplementary groups, measured
// in a child process. A control file beside the target must open, so a folder that nobody may not
// enter cannot pass for the target's own permissions. Returns -1 when the child could not tell.
int openErrorAsNobody(const QString& control, const QString& target) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        return -1;
    const QByteArray controlName = QFile::encodeName(control);
    const QByteArray targetName = QFile::encodeName(target);
    int channel[2];
    if (::pipe(channel) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        int result = -1;
        if (::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 &&
            ::setuid(nobody->pw_uid) == 0) {
            const int fd = ::open(controlName.constData(), kOpenFlags);
            if (fd >= 0) {
                ::close(fd);
                const int targetFd = ::open(targetName.constData(), kOpenFlags);
                result = targetFd < 0 ? errno : 0;
            }
        }
        (void)!::write(channel[1], &result, sizeof result);
        ::_exit(0);
    }
    ::close(channel[1]);
    int result = -1;
    pollfd ready{channel[0], POLLIN, 0};
    const bool answered = child > 0 && ::poll(&ready, 1, 5000) == 1 &&
                          ::read(channel[0], &result, sizeof result) == sizeof result;
    ::close(channel[0]);
    if (child > 0) {
        if (!answered)
            ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    if (!answered)
        result = -1;
    return result;
}

class OpenFailureText : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        saved = platform::environment();
        // Nothing in this fixture runs ModemManager, whatever the machine does.
        platform::environment().procRoot = dir.filePath(QStringLiteral("proc"));
        platform::environment().sysfsRoot = dir.filePath(QStringLiteral("sys"));
    }
    void TearDown() override { platform::environment() = saved; }

    QString makeFile(const QString& name, mode_t mode, gid_t group = 0) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        const QByteArray encoded = QFile::encodeName(path);
        EXPECT_EQ(::chown(encoded.constData(), 0, group), 0);
        EXPECT_EQ(::chmod(encoded.constData(), mode), 0);
        return path;
    }

    QTemporaryDir dir;
    platform::Environment saved;
};

struct DeniedCase {
    const char* label;
    const char* groupName; // the device's group; nullptr for root's own group
    mode_t mode;
    std::vector<const char*> detailHas;
    std::vector<const char*> detailLacks;
};

class AccessDenied : public OpenFailureText, public testing::WithParamInterface<DeniedCase> {};

TEST_P(AccessDenied, NamesTheDeviceAndWhatGivesAccess) {
    const DeniedCase& c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a device of another owner and open it as nobody";
    gid_t gid = 0;
    if (c.groupName) {
        const group* entry = ::getgrnam(c.groupName);
        if (!entry)
            GTEST_SKIP() << "this system has no group " << c.groupName;
        gid = entry->gr_gid;
    }
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString control = makeFile(QStringLiteral("control"), 0666);
    const QString device = makeFile(QStringLiteral("ttyACM0"), c.mode, gid);

    const int error = openErrorAsNobody(control, device);
    if (error == -1)
        GTEST_SKIP() << "cannot open files as the user nobody here";
    ASSERT_EQ(error, EACCES);

    const platform::TtyFailure failure = ttyFailure(device, error);
    EXPECT_EQ(failure.cause, TtyCause::Denied);
    const QString detail = describeOpenFailure(QStringLiteral("\\\\.\\COM1"), failure);
    EXPECT_TRUE(detail.contains(device)) << detail.toStdString();
    for (const char* text : c.detailHas)
        EXPECT_TRUE(detail.contains(QString::fromUtf8(text))) << detail.toStdString();
    for (const char* text : c.detailLacks)
        EXPECT_FALSE(detail.contains(QString::fromUtf8(text))) << detail.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Devices, AccessDenied,
    testing::Values(
        DeniedCase{"GroupDevice",
                   "dialout",
                   0660,
                   {"Permission denied on", "group \"dialout\"", "sudo usermod -aG dialout $USER",
                    "log out and log in again"},
                   {}},
        DeniedCase{"RootOnly",
                   nullptr,
                   0600,
                   {"Permission denied on", "owner \"root\"", "group \"root\"", "mode 0600",
                    "administrator"},
                   {"usermod"}},
        // The group may write but not read: joining it would not help.
        DeniedCase{"GroupWriteOnly", "tty", 0620, {"group \"tty\"", "mode 0620"}, {"usermod"}}),
    [](const testing::TestParamInfo<DeniedCase>& info) { return std::string(info.param.label); });

TEST_F(OpenFailureText, VanishedDeviceSaysTheBoardIsGone) {
    const QString device = makeFile(QStringLiteral("ttyACM0"), 0666);
    ASSERT_TRUE(QFile::remove(device));
    const int error = openError(device);
    ASSERT_EQ(error, ENOENT);

    const QString detail =
        describeOpenFailure(QStringLiteral("\\\\.\\COM2"), ttyFailure(device, error));
    EXPECT_EQ(detail,
              device +
                  QStringLiteral(" has disappeared: the board was unplugged or is not connected."));
}

TEST_F(OpenFailureText, DeviceWithNothingBehindItSaysTheBoardIsGone) {
    // A FIFO without a reader answers a non-blocking writer with ENXIO, as a device node does
    // whose hardware is gone.
    const QString node = dir.filePath(QStringLiteral("ttyUSB0"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(node).constData(), 0666), 0);
    const int fd = ::open(QFile::encodeName(node).constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_LT(fd, 0);
    ASSERT_EQ(errno, ENXIO);

    const QString detail =
        describeOpenFailure(QStringLiteral("\\\\.\\COM2"), ttyFailure(node, ENXIO));
    EXPECT_TRUE(detail.startsWith(node + QStringLiteral(" has disappeared")))
        << detail.toStdString();
}

TEST_F(OpenFailureText, NumberWithoutDeviceSaysThePortIsNotPresent) {
    const QString detail =
        describeOpenFailure(QStringLiteral("\\\\.\\COM3"), ttyFailure(QString(), ENOENT));
    EXPECT_EQ(detail,
              QStringLiteral("COM3 is not present: the board was unplugged or is not connected."));
}

TEST_F(OpenFailureText, OtherErrorsGiveTheSystemsReason) {
    const QString folder = dir.filePath(QStringLiteral("ttyS0"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const int error = openError(folder);
    ASSERT_EQ(error, EISDIR);

    const QString detail =
        describeOpenFailure(QStringLiteral("\\\\.\\COM4"), ttyFailure(folder, error));
    EXPECT_EQ(detail, QStringLiteral("Cannot open %1: Is a directory.").arg(folder));
}

} // namespace
