// The detail text of a port that another opener holds: which process holds it, as the process
// table tells, and the ModemManager hint for CDC-ACM ports. The busy errno comes from a real
// flock() against a lock that the test or a child process holds.

#include "HoldingChild.h"
#include "environment.h"
#include "modem_manager.h"
#include "open_failure.h"
#include "port_holders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::describeOpenFailure;
using platform::ttyFailure;

namespace {

// An open descriptor that holds an exclusive flock, as the serial layer takes one.
class HeldFile {
public:
    // O_CREAT lets a test lock a device path that does not exist yet. O_CLOEXEC keeps the
    // descriptor out of a program started by exec, where an inherited copy would keep the lock
    // alive.
    explicit HeldFile(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        // LOCK_NB makes a lock that is already taken fail at once instead of hanging the test.
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd_);
            // Marks the lock as not held, so held() tells the test and the destructor does not
            // close the descriptor a second time.
            fd_ = -1;
        }
    }
    // Closing the descriptor also drops the flock, so the lock lasts as long as the object's
    // scope.
    ~HeldFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor twice and could end the lock while the other object
    // still counts on it.
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

// The errno of a second opener's open() and flock() on path; 0 when it got the lock.
int lockError(const QString& path) {
    // A fresh open() gets its own open file description, so its flock() conflicts even with a lock
    // held by this same process. A dup() of the holder's descriptor would share the lock and show
    // no conflict.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // errno is kept before close(), which may overwrite it.
    const int error = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

class PortBusy : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // platform::environment() is shared by the whole program, so the old roots are put back in
        // TearDown for the tests that follow.
        saved = platform::environment();
        platform::environment().sysfsRoot = dir.filePath(QStringLiteral("sys"));
    }
    void TearDown() override { platform::environment() = saved; }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A process folder under the fixture's proc root whose descriptor 3 is a link to target.
    void addProcess(int pid, const QString& name, const QString& target) {
        const QString folder = path(QStringLiteral("proc/%1").arg(pid));
        // ASSERT macros leave the function with a plain return, so helpers that use them must
        // return void.
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/fd")));
        QFile comm(folder + QStringLiteral("/comm"));
        ASSERT_TRUE(comm.open(QIODevice::WriteOnly));
        // The kernel ends comm with a newline too, so the reader has to strip it before comparing
        // or showing the name.
        comm.write(name.toUtf8() + '\n');
        // QFile::link takes the target first and the new link's path second. The target need not
        // exist.
        ASSERT_TRUE(QFile::link(target, folder + QStringLiteral("/fd/3")));
    }

    // Has to run before the failure text is built, or the processes made by addProcess are not
    // looked at.
    void useFixtureProc() { platform::environment().procRoot = path(QStringLiteral("proc")); }

    // The USB device of ttyName with the given vendor id, shaped as sysfs shows a CDC-ACM port.
    void addUsbTty(const QString& ttyName, const QString& vendor) {
        const QString usbDevice = path(QStringLiteral("sys/devices/usb1/1-1"));
        // The tty's device link leads to this interface folder, while idVendor lies one level up
        // in the USB device's folder, so the vendor is found only by going up from the link.
        const QString interface = usbDevice + QStringLiteral("/1-1:1.1");
        const QString ttyClass = path(QStringLiteral("sys/class/tty/") + ttyName);
        ASSERT_TRUE(QDir().mkpath(interface));
        ASSERT_TRUE(QDir().mkpath(ttyClass));
        QFile idVendor(usbDevice + QStringLiteral("/idVendor"));
        ASSERT_TRUE(idVendor.open(QIODevice::WriteOnly));
        idVendor.write(vendor.toLatin1() + '\n');
        ASSERT_TRUE(QFile::link(interface, ttyClass + QStringLiteral("/device")));
    }

    QTemporaryDir dir;
    platform::Environment saved;
};

TEST_F(PortBusy, NamesAnotherProcessThatHoldsThePort) {
    const QString device = path(QStringLiteral("ttyACM0"));
    { HeldFile create(device); }
    HoldingChild holder(device);
    ASSERT_TRUE(holder.held());
    const int error = lockError(device);
    ASSERT_EQ(error, EWOULDBLOCK);

    const QString detail =
        describeOpenFailure(QStringLiteral("\\\\.\\COM1"), ttyFailure(device, error));
    // Only the PID is compared, because the name shown depends on how the test program is called.
    const QString expectedHolder =
        QStringLiteral(" (PID %1)").arg(holder.pid()); // the child runs under this program's name
    EXPECT_TRUE(detail.startsWith(device + QStringLiteral(" is in use by ")))
        << detail.toStdString();
    EXPECT_TRUE(detail.contains(expectedHolder)) << detail.toStdString();
    EXPECT_FALSE(detail.contains(QStringLiteral("this program"))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("Close it, then try again.")))
        << detail.toStdString();
}

TEST_F(PortBusy, SaysWhenThisProgramItselfHoldsThePort) {
    const QString device = path(QStringLiteral("ttyACM0"));
    // The lock belongs to this process, yet lockError() still meets it, because it opens the file
    // anew.
    HeldFile own(device);
    ASSERT_TRUE(own.held());
    const int error = lockError(device);
    ASSERT_EQ(error, EWOULDBLOCK);

    const QString detail =
        describeOpenFailure(QStringLiteral("\\\\.\\COM1"), ttyFailure(device, error));
    EXPECT_TRUE(detail.contains(QStringLiteral("(PID %1, this program)").arg(::getpid())))
        << detail.toStdString();
}

TEST_F(PortBusy, HolderFoundThroughALinkToTheDevice) {
    const QString device = path(QStringLiteral("ttyACM0"));
    const QString byId = path(QStringLiteral("usb-mbed_Microcontroller-if01"));
    HeldFile lock(device);
    ASSERT_TRUE(QFile::link(device, byId));
    // The descriptor names the device while the port is opened through byId, so comparing the
    // plain paths would miss the holder. The text must still show the path that was asked for.
    addProcess(4242, QStringLiteral("minicom"), device);
    useFixtureProc();

    const QString detail =
        describeOpenFailure(QStringLiteral("\\\\.\\COM1"), ttyFailure(byId, lockError(byId)));
    EXPECT_EQ(detail,
              byId + QStringLiteral(" is in use by minicom (PID 4242). Close it, then try again."));
}

TEST_F(PortBusy, UnseenHolderIsAnotherProgram) {
    const QString device = path(QStringLiteral("ttyUSB0"));
    HeldFile lock(device);
    // This process has an unrelated file open. The real holder, this test, is absent from the
    // fixture's table, so no name can be given.
    addProcess(77, QStringLiteral("bash"), QStringLiteral("/dev/null"));
    useFixtureProc();

    const QString detail =
        describeOpenFailure(QStringLiteral("\\\\.\\COM1"), ttyFailure(device, lockError(device)));
    EXPECT_EQ(detail,
              device + QStringLiteral(" is in use by another program. Close it, then try again."));
}

TEST_F(PortBusy, HoldersListedInPidOrder) {
    const QString device = path(QStringLiteral("ttyACM0"));
    // Added with the highest PID first, so a list in order of creation would fail. PID 5 has
    // another file open and must be left out.
    addProcess(900, QStringLiteral("screen"), device);
    addProcess(31, QStringLiteral("cu"), device);
    addProcess(5, QStringLiteral("bash"), QStringLiteral("/dev/null"));

    const QList<platform::PortHolder> holders = platform::portHolders(device, path("proc"));
    ASSERT_EQ(holders.size(), 2);
    EXPECT_EQ(holders[0].pid, 31);
    EXPECT_EQ(holders[0].name, QStringLiteral("cu"));
    EXPECT_EQ(holders[1].pid, 900);
    EXPECT_EQ(holders[1].name, QStringLiteral("screen"));
}

struct HintCase {
    const char* label;
    const char* ttyName;
    bool modemManagerRuns;
    const char* sysfsVendor; // nullptr: sysfs does not know the device
    const char* ruleVendor;  // nullptr: no hint expected
};

// PortBusy already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class ModemManagerHint : public PortBusy, public testing::WithParamInterface<HintCase> {};

TEST_P(ModemManagerHint, GivesTheUdevRuleForCdcAcmPorts) {
    const HintCase& c = GetParam();
    const QString tty = QString::fromLatin1(c.ttyName);
    const QString device = path(tty);
    HeldFile lock(device);
    addProcess(1, QStringLiteral("systemd"), QStringLiteral("/dev/null"));
    // Its descriptor points to /dev/null, so ModemManager is running but is not seen as the
    // holder. The text still says "another program", and the hint is added after it.
    if (c.modemManagerRuns)
        addProcess(612, QStringLiteral("ModemManager"), QStringLiteral("/dev/null"));
    if (c.sysfsVendor)
        addUsbTty(tty, QString::fromLatin1(c.sysfsVendor));
    useFixtureProc();

    const QString detail =
        describeOpenFailure(QStringLiteral("\\\\.\\COM1"), ttyFailure(device, lockError(device)));
    const QString busy =
        device + QStringLiteral(" is in use by another program. Close it, then try again.");
    // Comparing the whole text proves that nothing follows the busy message.
    if (!c.ruleVendor) {
        EXPECT_EQ(detail, busy);
        return;
    }
    // arg() binds before the plus, so it fills the %1 of the rule alone and leaves the device path
    // in busy untouched.
    EXPECT_EQ(detail, busy + QStringLiteral("\n\nModemManager is running and may be probing this "
                                            "port. To keep it off the board, add this line to "
                                            "/etc/udev/rules.d/78-vantiro.rules, then plug the "
                                            "board in again:\nATTRS{idVendor}==\"%1\", "
                                            "ENV{ID_MM_DEVICE_IGNORE}=\"1\"")
                                 .arg(QString::fromLatin1(c.ruleVendor)));
}

// The rule takes the vendor that sysfs gives, such as 1366, and falls back to 0d28 when sysfs does
// not know the port. The ttyUSB0 row gets no hint although ModemManager runs and a vendor is
// known.
INSTANTIATE_TEST_SUITE_P(
    Ports, ModemManagerHint,
    testing::Values(HintCase{"MbedBoard", "ttyACM0", true, "0d28", "0d28"},
                    HintCase{"OtherVendorFromSysfs", "ttyACM1", true, "1366", "1366"},
                    HintCase{"UnknownVendorIsMbed", "ttyACM0", true, nullptr, "0d28"},
                    HintCase{"NoModemManager", "ttyACM0", false, "0d28", nullptr},
                    HintCase{"NotCdcAcm", "ttyUSB0", true, "0403", nullptr}),
    [](const testing::TestParamInfo<HintCase>& info) { return std::string(info.param.label); });

TEST_F(PortBusy, ModemManagerFoundByItsCommandName) {
    // A longer name that merely begins with ModemManager must not count, so a prefix match would
    // fail here.
    addProcess(10, QStringLiteral("ModemManagerX"), QStringLiteral("/dev/null"));
    EXPECT_FALSE(platform::modemManagerRunning(path("proc")));
    addProcess(11, QStringLiteral("ModemManager"), QStringLiteral("/dev/null"));
    EXPECT_TRUE(platform::modemManagerRunning(path("proc")));
}

} // namespace
