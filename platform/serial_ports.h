#pragma once

// The machine's serial ports as sysfs shows them, and the port-name table that gives each one a
// COM number for the life of the process.

#include <QList>
#include <QString>

namespace platform {

// One tty of /sys/class/tty that stands for real hardware.
struct TtyDevice {
    QString kernelName;   // "ttyACM0"
    QString identity;     // stable across replugging: USB vendor:product:serial:interface, else the kernel name
    QString friendlyName; // USB interface string, else USB product string, else "Serial Port"
};

// The present ports under sysfsRoot/class/tty, placeholder UARTs left out, in natural order of
// their kernel names.
QList<TtyDevice> scanTtyDevices(const QString& sysfsRoot);

// One entry of the serial port list: "COM3" and "mbed Serial Port (/dev/ttyACM0)".
struct SerialPortInfo {
    QString portName;
    QString friendlyName;
};

// The present serial ports of environment(), in natural order, numbered by the port-name table.
QList<SerialPortInfo> presentSerialPorts();

// The device path ("<devRoot>/ttyACM1") that COM number `number` stands for now, or an empty text
// when no present device has that number. Fills the table from a fresh scan when needed.
QString devicePathForPort(int number);

// Forgets every number handed out. For tests only: in the program the table lives as long as the
// process.
void resetPortNameTable();

} // namespace platform
