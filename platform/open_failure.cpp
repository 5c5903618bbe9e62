/*
 * Turns a failed attempt to open a tty into a message for the user, choosing the text by the
 * recorded cause. For a denied or busy port it looks at the system again while building the text:
 * the device's owner and mode, the processes holding it, and whether ModemManager runs. The answer
 * therefore describes the moment of the call, which can differ from the moment of the failure, and
 * each lookup that finds nothing falls back to a more general wording.
 */
#include "open_failure.h"

#include "environment.h"
#include "modem_manager.h"
#include "port_holders.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstring>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace platform {

namespace {

const QString kTryAgain = QStringLiteral("Close it, then try again.");
const QString kUnplugged = QStringLiteral("the board was unplugged or is not connected.");
const QString kRulesFile = QStringLiteral("/etc/udev/rules.d/78-vantiro.rules");
// mbed boards enumerate under this vendor; used when sysfs no longer knows the board.
const QString kMbedVendorId = QStringLiteral("0d28");

QString groupName(gid_t gid) {
    const group* entry = ::getgrgid(gid);
    // An id without an entry in the group database is shown as its number.
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}

QString userName(uid_t uid) {
    const passwd* entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

QString deniedText(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("Permission denied on %1.").arg(path);
    const QString group = groupName(info.st_gid);
    // Group membership helps only if the group may both read and write: mode 0660 passes, 0640
    // does not. Group 0 is excluded below, so nobody is told to join root's group.
    const bool groupMayOpen = (info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    if (groupMayOpen && info.st_gid != 0)
        return QStringLiteral("Permission denied on %1. The device belongs to the group \"%2\": "
                              "add yourself to it with\nsudo usermod -aG %2 $USER\n"
                              "then log out and log in again.")
            .arg(path, group);
    // The mask drops the file type bits and the rest prints as four octal digits, so a character
    // device with st_mode 020660 shows as 0660.
    return QStringLiteral("Permission denied on %1 (owner \"%2\", group \"%3\", mode %4). "
                          "Ask the administrator of this computer for access to it.")
        .arg(path, userName(info.st_uid), group)
        .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
}

QString holderText(const PortHolder& holder) {
    if (holder.self)
        return QStringLiteral("%1 (PID %2, this program)").arg(holder.name).arg(holder.pid);
    return QStringLiteral("%1 (PID %2)").arg(holder.name).arg(holder.pid);
}

// The other programs that hold the port; this program only when no other does.
QList<PortHolder> holdersToName(const QString& path) {
    QList<PortHolder> holders = portHolders(path, environment().procRoot);
    QList<PortHolder> others;
    for (const PortHolder& holder : holders) {
        if (!holder.self)
            others.append(holder);
    }
    // When this program is the sole holder, its own entry is returned so that the message can
    // still name it. The result is empty only if no holder was found.
    return others.isEmpty() ? holders : others;
}

QString busyText(const QString& path) {
    const QList<PortHolder> holders = holdersToName(path);
    if (holders.isEmpty())
        return QStringLiteral("%1 is in use by another program. ").arg(path) + kTryAgain;
    QStringList names;
    for (const PortHolder& holder : holders)
        names << holderText(holder);
    return QStringLiteral("%1 is in use by %2. ").arg(path, names.join(QStringLiteral(", "))) +
           kTryAgain;
}

QString comName(const QString& deviceName) {
    QString name = deviceName;
    // "\\.\COM7" becomes "COM7"; a name without that prefix passes unchanged.
    return name.remove(QStringLiteral("\\\\.\\"));
}

// ModemManager opens new CDC-ACM ports to probe them, holding a board's port for a while.
QString modemManagerHint(const QString& path) {
    // Only the last part of the path is tested and links are not followed, so a link with another
    // name gets no hint even if it leads to a ttyACM device.
    const QString kernelName = QFileInfo(path).fileName();
    if (!kernelName.startsWith(QLatin1String("ttyACM")) ||
        !modemManagerRunning(environment().procRoot))
        return {};
    QString vendor = usbVendorId(environment().sysfsRoot, kernelName);
    if (vendor.isEmpty())
        vendor = kMbedVendorId;
    return QStringLiteral("\n\nModemManager is running and may be probing this port. To keep it "
                          "off the board, add this line to %1, then plug the board in again:\n%2")
        .arg(kRulesFile, modemManagerIgnoreRule(vendor));
}

} // namespace

// An absent port is named by portName, as no device may stand behind it; the other causes show the
// device path.
QString describeOpenFailure(const QString& portName, const TtyFailure& failure) {
    const QString& path = failure.path;
    switch (failure.cause) {
    case TtyCause::Absent:
        return QStringLiteral("%1 is not present: ").arg(comName(portName)) + kUnplugged;
    case TtyCause::Denied:
        return deniedText(path);
    case TtyCause::Busy:
        // The hint is empty unless it applies, and starts with its own blank line, so it can be
        // appended without a check.
        return busyText(path) + modemManagerHint(path);
    case TtyCause::Gone:
        return QStringLiteral("%1 has disappeared: ").arg(path) + kUnplugged;
    case TtyCause::Other:
        break;
    }
    // This is the one text that uses the stored errno value.
    return QStringLiteral("Cannot open %1: %2.")
        .arg(path, QString::fromLocal8Bit(std::strerror(failure.error)));
}

} // namespace platform
