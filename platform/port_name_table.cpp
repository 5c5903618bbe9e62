// The port-name table: COM numbers handed out once per process, keyed by device identity.

#include "device_watch.h"
#include "environment.h"
#include "serial_ports.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace platform {

namespace {

// COM1 to COM255 can be handed out; the 256th distinct identity gets 0 from numberFor().
constexpr int highestPortNumber = 255;

// One mapping in both directions: when identities.at(2) is X, numbers holds 3 for X, which is
// COM3. Entries are only appended, so a number keeps its meaning until resetPortNameTable()
// replaces the whole table.
struct PortNameTable {
    QStringList identities; // identity of COM(i + 1)
    QHash<QString, int> numbers;
};

PortNameTable& table() {
    static PortNameTable instance;
    return instance;
}

// The number of `identity`, handed out now if it has none; 0 when every number is taken.
int numberFor(const QString& identity) {
    PortNameTable& t = table();
    const auto known = t.numbers.constFind(identity);
    if (known != t.numbers.constEnd())
        return *known;
    if (t.identities.size() >= highestPortNumber)
        return 0;
    t.identities.append(identity);
    // Taken after the append: the first identity makes the size 1 and so becomes COM1.
    const int number = int(t.identities.size());
    t.numbers.insert(identity, number);
    return number;
}

// A fresh scan of environment(), every device in it known to the table.
QList<TtyDevice> scanAndLearn() {
    const QList<TtyDevice> ttys = scanTtyDevices(environment().sysfsRoot);
    for (const TtyDevice& tty : ttys)
        numberFor(tty.identity);
    return ttys;
}

QString devicePath(const TtyDevice& tty) {
    return environment().devRoot + QLatin1Char('/') + tty.kernelName;
}

} // namespace

QList<SerialPortInfo> presentSerialPorts() {
    if (environment().serialPorts)
        return environment().serialPorts();
    QList<SerialPortInfo> ports;
    for (const TtyDevice& tty : scanAndLearn()) {
        // scanAndLearn() has already numbered the device, so this is a lookup, or 0 again when the
        // table is full.
        const int number = numberFor(tty.identity);
        if (number == 0)
            continue;
        ports.append({QStringLiteral("COM%1").arg(number),
                      QStringLiteral("%1 (%2)").arg(tty.friendlyName, devicePath(tty))});
    }
    return ports;
}

// Goes from number to identity to the device present now, so a USB board that returns as ttyACM1
// instead of ttyACM0 is still found under its old number.
QString devicePathForPort(int number) {
    // The scan comes before the range check because it may hand out the very number asked for.
    const QList<TtyDevice> ttys = scanAndLearn();
    const PortNameTable& t = table();
    if (number < 1 || number > t.identities.size())
        return {};
    const QString& identity = t.identities.at(number - 1);
    for (const TtyDevice& tty : ttys) {
        if (tty.identity == identity)
            return devicePath(tty);
    }
    return {};
}

namespace {

// What portPresent() last found, kept until the device nodes change.
struct PresenceCache {
    DeviceWatch watch;
    int number = 0;
    QString sysfsRoot;
    bool present = false;
    bool valid = false;
};

PresenceCache& presence() {
    static PresenceCache instance;
    return instance;
}

} // namespace

bool portPresent(int number) {
    PresenceCache& cache = presence();
    // Asked ahead of the other conditions so that short-circuiting cannot skip it.
    const bool nodesChanged = cache.watch.changed(environment().devRoot);
    if (nodesChanged || !cache.valid || cache.number != number ||
        cache.sysfsRoot != environment().sysfsRoot) {
        const QString path = devicePathForPort(number);
        // An entry in sysfs is not enough: the node must exist under devRoot as well.
        cache.present = !path.isEmpty() && QFileInfo::exists(path);
        cache.number = number;
        cache.sysfsRoot = environment().sysfsRoot;
        cache.valid = true;
    }
    return cache.present;
}

ChangeSignal portPresenceSignal() {
    return presence().watch.signal(environment().devRoot);
}

void portPresenceSignalled() {
    presence().watch.signalled();
}

void resetPortNameTable() {
    table() = PortNameTable();
    // The cached answer belongs to a number of the old table; the watch itself is kept.
    presence().valid = false;
}

} // namespace platform
