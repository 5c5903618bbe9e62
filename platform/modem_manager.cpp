#include "modem_manager.h"

#include "port_holders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace platform {

bool modemManagerRunning(const QString& procRoot) {
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return std::any_of(entries.begin(), entries.end(), [&](const QString& pid) {
        return processName(procRoot, pid) == QLatin1String("ModemManager");
    });
}

QString usbVendorId(const QString& sysfsRoot, const QString& kernelName) {
    // The tty's device link names the USB interface; the vendor id sits in the USB device above
    // it, so resolve the link before stepping up rather than stepping up the link's own path.
    const QString interface = QFileInfo(sysfsRoot + QStringLiteral("/class/tty/") + kernelName +
                                        QStringLiteral("/device"))
                                  .canonicalFilePath();
    if (interface.isEmpty())
        return {};
    QFile vendor(QFileInfo(interface).absolutePath() + QStringLiteral("/idVendor"));
    if (!vendor.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(vendor.readAll()).trimmed();
}

QString modemManagerIgnoreRule(const QString& vendorId) {
    return QStringLiteral("ATTRS{idVendor}==\"%1\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"").arg(vendorId);
}

} // namespace platform
