#pragma once

// The machine's serial ports as sysfs shows them, and the port-name table that gives each one a
// COM number for the life of the process.

#include "change_signal.h"

#include <QList>
#include <QString>

namespace platform {

// One tty of /sys/class/tty that stands for real hardware.
struct TtyDevice {
    QString kernelName; // "ttyACM0"
    // Stable across replugging: "usb:" vendor:product:serial:interface number for a USB port (the
    // USB port path, e.g. "@1-2.3", stands in for a missing serial number), else "tty:" and the
    // kernel name. Unique within one scan: a second device with the same identity gets
    // "#<kernel name>" appended.
    QString identity;
    QString friendlyName; // USB interface string, else USB product string, else "Serial Port"
};

// The present ports under sysfsRoot/class/tty: entries with a `device` link, less UARTs whose
// `type` file reads 0 (slots the serial core registered without hardware), in natural order of
// their kernel names. Values read from sysfs are trimmed. An unreadable tree gives an empty list.
QList<TtyDevice> scanTtyDevices(const QString& sysfsRoot);

// One entry of the serial port list: "COM3" and "mbed Serial Port (/dev/ttyACM0)".
struct SerialPortInfo {
    QString portName;
    QString friendlyName;
};

// The present serial ports of environment(), in natural order, numbered by the port-name table
// (which learns any device it has not seen yet). A device that finds no free number (more than 255
// distinct devices seen by this process) is left out. When environment().serialPorts is set, its
// list instead, the table untouched.
QList<SerialPortInfo> presentSerialPorts();

// The device path ("<devRoot>/ttyACM1") that COM number `number` stands for now, or an empty text
// when no present device has that number. Fills the table from a fresh scan when needed.
QString devicePathForPort(int number);

// Whether COM `number` stands for a device whose node is there now (a dangling link, the node of a
// device that went, is not). Looks again, with a fresh scan, only when the nodes under
// environment().devRoot changed since the last call (see DeviceWatch) or another number or sysfs
// root is asked about, so asking on every tick costs one read() of an inotify descriptor.
bool portPresent(int number);

// What the kernel makes ready when the nodes under environment().devRoot change, so that
// portPresent() may answer otherwise (the folder is watched from now on when it was not): an
// event loop can sleep on it instead of asking again. Nothing when inotify is refused.
ChangeSignal portPresenceSignal();
// An event loop found portPresenceSignal() ready: its news are taken, so the descriptor is quiet
// again, and the next portPresent() looks afresh.
void portPresenceSignalled();

// Forgets every number handed out. For tests only: in the program the table lives as long as the
// process.
void resetPortNameTable();

} // namespace platform
