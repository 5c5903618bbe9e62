/*
 * Builds folders, small value files and symbolic links that imitate sysfs, and can make the
 * process look there for its serial ports. Adding a port first settles its hardware folder, then
 * goes through addTty(), which creates the tty folder and finally links it into class/tty. Device
 * nodes are separate: a port has one only after a linkDevice call. Installing the tree saves the
 * old environment once, and the destructor restores it.
 */
#include "SysfsTree.h"

#include "FixtureFailure.h"
#include "environment.h"
#include "serial_ports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Both paths lack a leading slash because they are appended to root_ and a separator.
const QString usbHost = QStringLiteral("devices/pci0000:00/0000:00:14.0/usb1");
const QString uartHost = QStringLiteral("devices/platform/serial8250/serial8250:0");

void makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        fixtureFailed("cannot create folder " + path.toStdString());
}

// An empty value creates no file, but does not delete one written earlier. A second interface on
// the same USB port with an empty serial therefore keeps the first one's serial.
void writeValue(const QString& path, const QString& value) {
    if (value.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write((value + QLatin1Char('\n')).toUtf8()) < 0)
        fixtureFailed("cannot write " + path.toStdString());
}

// A relative link, as sysfs has them, so the tree can be read from anywhere.
void makeLink(const QString& target, const QString& linkPath) {
    // QFile::link fails when the name is taken, so an older link goes first. Removing a link
    // leaves its target alone.
    QFile::remove(linkPath);
    if (!QFile::link(target, linkPath))
        fixtureFailed("cannot link " + linkPath.toStdString() + " -> " + target.toStdString());
}

// From <root>/class/tty to <root>/devices/virtual/tty/tty0 this gives
// ../../devices/virtual/tty/tty0.
QString relativeLink(const QString& fromFolder, const QString& target) {
    return QDir(fromFolder).relativeFilePath(target);
}

} // namespace

SysfsTree::SysfsTree() : ownDir_(std::make_unique<QTemporaryDir>()) {
    if (!ownDir_->isValid())
        fixtureFailed("cannot create a temporary folder");
    root_ = ownDir_->filePath(QStringLiteral("sys"));
    devRoot_ = ownDir_->filePath(QStringLiteral("dev"));
    makeFolder(root_ + QStringLiteral("/class/tty"));
    makeFolder(devRoot_);
}

// ownDir_ stays null here, so the folders outlive this object and are the caller's to remove.
SysfsTree::SysfsTree(const QString& baseDir)
    : root_(baseDir + QStringLiteral("/sys")), devRoot_(baseDir + QStringLiteral("/dev")) {
    makeFolder(root_ + QStringLiteral("/class/tty"));
    makeFolder(devRoot_);
}

// The body runs before the members are destroyed, so the environment stops naming the temporary
// folder before that folder is deleted. When two trees are installed at once, destroy the later
// one first, or its saved paths bring back the earlier tree.
SysfsTree::~SysfsTree() {
    if (!installed_)
        return;
    platform::environment().sysfsRoot = savedSysfsRoot_;
    platform::environment().devRoot = savedDevRoot_;
    platform::environment().serialPorts = savedSerialPorts_;
    platform::resetPortNameTable();
}

void SysfsTree::addTty(const QString& kernelName, const QString& parentFolder,
                       const QString& deviceLinkTarget) {
    const QString ttyFolder = parentFolder + QStringLiteral("/tty/") + kernelName;
    makeFolder(ttyFolder);
    // Each tty gets the same 166:0 numbers whatever its kind, so ports cannot be told apart by
    // them.
    writeValue(ttyFolder + QStringLiteral("/uevent"),
               QStringLiteral("MAJOR=166\nMINOR=0\nDEVNAME=") + kernelName);
    writeValue(ttyFolder + QStringLiteral("/dev"), QStringLiteral("166:0"));
    if (!deviceLinkTarget.isEmpty())
        makeLink(relativeLink(ttyFolder, deviceLinkTarget), ttyFolder + QStringLiteral("/device"));
    const QString classFolder = root_ + QStringLiteral("/class/tty");
    makeLink(relativeLink(classFolder, ttyFolder), classFolder + QLatin1Char('/') + kernelName);
}

QString SysfsTree::usbInterface(const Usb& usb) {
    // The counter moves on only when no port is given: the first two such calls give 1-1 and 1-2.
    const QString port =
        usb.usbPort.isEmpty() ? QStringLiteral("1-%1").arg(nextUsbPort_++) : usb.usbPort;
    const QString device = root_ + QLatin1Char('/') + usbHost + QLatin1Char('/') + port;
    makeFolder(device);
    writeValue(device + QStringLiteral("/idVendor"), usb.vendor);
    writeValue(device + QStringLiteral("/idProduct"), usb.product);
    writeValue(device + QStringLiteral("/serial"), usb.serial);
    writeValue(device + QStringLiteral("/product"), usb.productString);
    writeValue(device + QStringLiteral("/bDeviceClass"), QStringLiteral("ef"));
    // The number loses its leading zero in the folder name: port 1-1 with interface "01" becomes
    // 1-1/1-1:1.1, while bInterfaceNumber keeps "01".
    const QString interface = device + QLatin1Char('/') + port + QStringLiteral(":1.") +
                              QString::number(usb.interfaceNumber.toInt());
    makeFolder(interface);
    writeValue(interface + QStringLiteral("/bInterfaceNumber"), usb.interfaceNumber);
    writeValue(interface + QStringLiteral("/bInterfaceClass"), QStringLiteral("02"));
    writeValue(interface + QStringLiteral("/interface"), usb.interfaceString);
    return interface;
}

void SysfsTree::addUsbAcm(const QString& kernelName, const Usb& usb) {
    const QString interface = usbInterface(usb);
    // The interface is both the parent of the tty folder and the target of its device link.
    addTty(kernelName, interface, interface);
}

void SysfsTree::addUsbSerial(const QString& kernelName, const Usb& usb) {
    // One level deeper than an ACM port: ttyUSB0 ends up in <interface>/ttyUSB0/tty/ttyUSB0, and
    // its device link leads to the first ttyUSB0 folder.
    const QString port = usbInterface(usb) + QLatin1Char('/') + kernelName;
    makeFolder(port);
    writeValue(port + QStringLiteral("/port_number"), QStringLiteral("0"));
    addTty(kernelName, port, port);
}

void SysfsTree::addPlatformUart(const QString& kernelName, int type) {
    // Since kernel 6.5 a UART's `device` is a serial-base port below the controller.
    const QString port = root_ + QLatin1Char('/') + uartHost +
                         QStringLiteral("/serial8250:0.%1").arg(nextUartLine_++);
    makeFolder(port);
    writeValue(port + QStringLiteral("/uevent"), QStringLiteral("DEVTYPE=port\nDRIVER=port"));
    addTty(kernelName, port, port);
    // This must follow addTty(), which creates the folder the type file goes into.
    writeValue(port + QStringLiteral("/tty/") + kernelName + QStringLiteral("/type"),
               QString::number(type));
}

void SysfsTree::addVirtual(const QString& kernelName) {
    addTty(kernelName, root_ + QStringLiteral("/devices/virtual"), {});
}

void SysfsTree::remove(const QString& kernelName) {
    const QString classEntry = root_ + QStringLiteral("/class/tty/") + kernelName;
    // The link has to be resolved before it is removed, as it is the only record of where the tty
    // folder lies. The USB or UART folder above it stays, and so does the node in the dev folder.
    const QString ttyFolder = QFileInfo(classEntry).canonicalFilePath();
    if (!QFile::remove(classEntry))
        fixtureFailed("no tty " + kernelName.toStdString() + " to remove");
    if (!ttyFolder.isEmpty())
        QDir(ttyFolder).removeRecursively();
}

void SysfsTree::linkDevice(const QString& kernelName, const QString& targetPath) {
    makeLink(targetPath, devRoot_ + QLatin1Char('/') + kernelName);
}

void SysfsTree::linkDeviceToNothing(const QString& kernelName) {
    makeLink(devRoot_ + QStringLiteral("/.gone/") + kernelName,
             devRoot_ + QLatin1Char('/') + kernelName);
}

void SysfsTree::useAsEnvironment() {
    platform::Environment& env = platform::environment();
    // Only the first call saves. A second one would otherwise record this tree's own paths as the
    // ones to restore.
    if (!installed_) {
        savedSysfsRoot_ = env.sysfsRoot;
        savedDevRoot_ = env.devRoot;
        savedSerialPorts_ = env.serialPorts;
        installed_ = true;
    }
    env.sysfsRoot = root_;
    env.devRoot = devRoot_;
    env.serialPorts = nullptr;
    platform::resetPortNameTable();
}
