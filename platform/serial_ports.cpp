#include "serial_ports.h"

#include "natural_order.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace platform {

namespace {

// The trimmed text of a one-value sysfs file, or an empty text when it is missing.
QString readValue(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(4096)).trimmed();
}

bool isPlaceholderUart(const QString& ttyFolder) {
    const QString typePath = ttyFolder + QStringLiteral("/type");
    return QFileInfo::exists(typePath) && readValue(typePath) == QStringLiteral("0");
}

// The USB interface folder of a tty: the device itself for cdc-acm, its parent for the
// usb-serial drivers, whose device is a port folder below the interface. Empty when not USB.
QString usbInterfaceFolder(const QString& ttyFolder) {
    // Resolved first so that ".." is taken in the tree the link points into.
    const QString device = QFileInfo(ttyFolder + QStringLiteral("/device")).canonicalFilePath();
    if (device.isEmpty())
        return {};
    for (const QString& folder : {device, QFileInfo(device).path()}) {
        if (QFileInfo::exists(folder + QStringLiteral("/bInterfaceNumber")))
            return folder;
    }
    return {};
}

void describeUsb(TtyDevice& tty, const QString& interfaceFolder) {
    const QString usbDevice = QFileInfo(interfaceFolder).path();
    QString serial = readValue(usbDevice + QStringLiteral("/serial"));
    if (serial.isEmpty())
        serial = QLatin1Char('@') + QFileInfo(usbDevice).fileName();
    tty.identity = QStringLiteral("usb:%1:%2:%3:%4")
                       .arg(readValue(usbDevice + QStringLiteral("/idVendor")),
                            readValue(usbDevice + QStringLiteral("/idProduct")), serial,
                            readValue(interfaceFolder + QStringLiteral("/bInterfaceNumber")));
    tty.friendlyName = readValue(interfaceFolder + QStringLiteral("/interface"));
    if (tty.friendlyName.isEmpty())
        tty.friendlyName = readValue(usbDevice + QStringLiteral("/product"));
}

TtyDevice describe(const QString& kernelName, const QString& ttyFolder) {
    TtyDevice tty;
    tty.kernelName = kernelName;
    const QString interfaceFolder = usbInterfaceFolder(ttyFolder);
    if (!interfaceFolder.isEmpty())
        describeUsb(tty, interfaceFolder);
    if (tty.identity.isEmpty())
        tty.identity = QStringLiteral("tty:") + kernelName;
    if (tty.friendlyName.isEmpty())
        tty.friendlyName = QStringLiteral("Serial Port");
    return tty;
}

// Two devices may report the same identity (clones sharing a serial number); each present device
// must still get a number of its own.
void makeIdentitiesUnique(QList<TtyDevice>& ttys) {
    QSet<QString> seen;
    for (TtyDevice& tty : ttys) {
        if (seen.contains(tty.identity))
            tty.identity += QLatin1Char('#') + tty.kernelName;
        seen.insert(tty.identity);
    }
}

} // namespace

QList<TtyDevice> scanTtyDevices(const QString& sysfsRoot) {
    const QDir classDir(sysfsRoot + QStringLiteral("/class/tty"));
    QStringList names = classDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    std::sort(names.begin(), names.end(), naturalLess);
    QList<TtyDevice> ttys;
    for (const QString& name : names) {
        const QString folder = classDir.filePath(name);
        if (!QFileInfo::exists(folder + QStringLiteral("/device")) || isPlaceholderUart(folder))
            continue;
        ttys.append(describe(name, folder));
    }
    makeIdentitiesUnique(ttys);
    return ttys;
}

} // namespace platform
