#include "BenchMachine.h"

#include "environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

const QString kUsbInterface = QStringLiteral("sys/devices/pci0000:00/usb1/1-1/1-1:1.1");

void makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot create the folder " + path.toStdString());
}

void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void makeLink(const QString& target, const QString& linkPath) {
    if (!QFile::link(target, linkPath))
        throw std::runtime_error("cannot link " + linkPath.toStdString());
}

} // namespace

BenchMachine::BenchMachine(Mounts mounts) : mounts_(mounts) {
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    makeFolder(path(QStringLiteral("config")));
    writeMountTable(mounts);
    writeSysfsTree();

    platform::Environment& env = platform::environment();
    savedSysfsRoot_ = env.sysfsRoot;
    savedDevRoot_ = env.devRoot;
    savedMountinfoPath_ = env.mountinfoPath;
    savedConfigHome_ = env.configHome;
    env.sysfsRoot = path(QStringLiteral("sys"));
    env.devRoot = path(QStringLiteral("dev"));
    env.mountinfoPath = mounts == Mounts::Kernel ? QStringLiteral("/proc/self/mountinfo")
                                                 : path(QStringLiteral("mountinfo"));
    env.configHome = path(QStringLiteral("config"));
}

BenchMachine::~BenchMachine() {
    platform::Environment& env = platform::environment();
    env.sysfsRoot = savedSysfsRoot_;
    env.devRoot = savedDevRoot_;
    env.mountinfoPath = savedMountinfoPath_;
    env.configHome = savedConfigHome_;
}

QString BenchMachine::path(const QString& relative) const {
    return dir_.filePath(relative);
}

// As the kernel writes /proc/self/mountinfo: "/" (drive C), the board's drive, and for a busy
// machine the kernel's and the desktop's own mounts up to kBusyMounts lines.
void BenchMachine::writeMountTable(Mounts mounts, bool boardDrive) {
    QByteArray table = "22 1 0:20 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n";
    if (boardDrive)
        table += "23 22 0:21 / /media/bench/MBED rw,nosuid,nodev,relatime shared:2 - vfat "
                 "/dev/sdb rw,uid=1000,gid=1000\n";
    if (mounts == Mounts::Busy)
        for (int i = 2; i < kBusyMounts; ++i)
            table += QByteArray::number(24 + i) + " 22 7:" + QByteArray::number(i) +
                     " / /snap/app" + QByteArray::number(i) +
                     "/1234 ro,nodev,relatime shared:" + QByteArray::number(i + 1) +
                     " - squashfs /dev/loop" + QByteArray::number(i) + " ro,errors=continue\n";
    writeFile(path(QStringLiteral("mountinfo")), table);
}

void BenchMachine::unmountBoardDrive() {
    if (mounts_ == Mounts::Kernel)
        throw std::runtime_error("the kernel's mount table has no board's drive to unmount");
    writeMountTable(mounts_, false);
}

// The shape the port list reads: class/tty/<name>/device leads to the USB interface, whose
// device folder above it holds the USB identity.
void BenchMachine::writeSysfsTree() {
    const QString interface = path(kUsbInterface);
    makeFolder(interface);
    const QString device = QFileInfo(interface).path();
    writeFile(device + QStringLiteral("/idVendor"), "0d28\n");
    writeFile(device + QStringLiteral("/idProduct"), "0204\n");
    writeFile(device + QStringLiteral("/serial"), "0240000034544e450001\n");
    writeFile(interface + QStringLiteral("/bInterfaceNumber"), "01\n");
    writeFile(interface + QStringLiteral("/interface"), "mbed Serial Port\n");

    const QString tty = path(QStringLiteral("sys/class/tty/ttyACM0"));
    makeFolder(tty);
    makeLink(interface, tty + QStringLiteral("/device"));
    makeFolder(path(QStringLiteral("dev")));
    makeLink(board_.slavePath(), path(QStringLiteral("dev/ttyACM0")));
}
