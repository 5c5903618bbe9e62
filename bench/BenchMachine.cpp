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

BenchMachine::BenchMachine() {
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    makeFolder(path(QStringLiteral("config")));
    writeMountTable();
    writeSysfsTree();

    platform::Environment& env = platform::environment();
    savedSysfsRoot_ = env.sysfsRoot;
    savedDevRoot_ = env.devRoot;
    savedMountinfoPath_ = env.mountinfoPath;
    savedConfigHome_ = env.configHome;
    env.sysfsRoot = path(QStringLiteral("sys"));
    env.devRoot = path(QStringLiteral("dev"));
    env.mountinfoPath = path(QStringLiteral("mountinfo"));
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

// As the kernel writes /proc/self/mountinfo: "/" (drive C) and the board's drive.
void BenchMachine::writeMountTable() {
    writeFile(path(QStringLiteral("mountinfo")),
              "22 1 0:20 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
              "23 22 0:21 / /media/bench/MBED rw,nosuid,nodev,relatime shared:2 - vfat /dev/sdb "
              "rw,uid=1000,gid=1000\n");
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
