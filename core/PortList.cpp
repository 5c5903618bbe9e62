/*
 * Builds the port list's entries and reads a port number back out of an entry's text. Both rely on
 * the entry starting with the port name, which puts the digits at character 3.
 */
#include "PortList.h"

#include "error.h"

namespace {
const QString kSeparator = QStringLiteral("     :    ");
} // namespace

PortListing buildPortList(const QList<platform::SerialPortInfo>& ports) {
    PortListing listing;
    bool boardFound = false;
    for (const platform::SerialPortInfo& port : ports) {
        if (!port.portName.startsWith(QLatin1String("COM"), Qt::CaseSensitive))
            continue;
        // The index is taken before the append, so it counts listed ports only and skipped ones do
        // not shift it.
        if (!boardFound && port.friendlyName.contains(QLatin1String("mbed"), Qt::CaseSensitive)) {
            listing.chosen = int(listing.entries.size());
            boardFound = true;
        }
        listing.entries.append(port.portName + kSeparator + port.friendlyName);
        listing.portNames.append(port.portName);
    }
    return listing;
}

quint8 portNumberFromEntry(const QString& entry) {
    bool ok = false;
    // The spaces that open kSeparator keep the colon out of a short number: "COM5     :" gives "5
    // ", trimmed to "5".
    const int number = entry.mid(3, 3).trimmed().toInt(&ok, 10);
    if (!ok)
        throw platform::Error(QStringLiteral("The serial port entry has no port number."),
                              QStringLiteral("Entry: \"%1\"").arg(entry));
    return quint8(number & 0xFF);
}
