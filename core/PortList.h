#pragma once

// The rules of the serial port list: which ports are listed, how an entry reads, which entry is
// preselected, and which port number an entry stands for.

#include "serial_ports.h"

#include <QList>
#include <QString>
#include <QStringList>

struct PortListing {
    QStringList entries;   // "COM5     :    mbed Serial Port (/dev/ttyACM0)"
    QStringList portNames; // the port each entry stands for, "COM5"
    int chosen = 0;        // the entry to select: the first board, else 0
};

// Lists the ports whose names start with "COM" (case counts), in the order given, and chooses the
// first whose friendly name contains "mbed" (case counts).
PortListing buildPortList(const QList<platform::SerialPortInfo>& ports);

// The port number an entry stands for: the three characters after "COM", trimmed, as a decimal
// number, kept to its low 8 bits. Throws platform::Error when the entry holds no number there.
quint8 portNumberFromEntry(const QString& entry);
