#pragma once

// What the status bar at the window's foot says: the port and its device, the speed, the state,
// the bytes received and sent, and the bytes still waiting to be sent. The window gathers the
// figures once per tick and changes the bar only when they differ from what it shows.

#include <QString>
#include <QtGlobal>

enum class PortState { Stopped, Monitoring, BoardAway };

struct StatusFigures {
    QString port;   // "COM1", empty when no port is chosen
    QString device; // "/dev/ttyACM0", empty when not known
    quint32 speed = 0;
    PortState state = PortState::Stopped;
    qint64 received = 0;
    qint64 sent = 0;
    qint64 waiting = 0;

    bool operator==(const StatusFigures& o) const {
        return port == o.port && device == o.device && speed == o.speed && state == o.state &&
               received == o.received && sent == o.sent && waiting == o.waiting;
    }
    bool operator!=(const StatusFigures& o) const { return !(*this == o); }
};

struct StatusTexts {
    QString port;    // "COM1 /dev/ttyACM0", "No serial port"
    QString speed;   // "9600 bit/s"
    QString state;   // "Monitoring", "Board away", "Stopped"
    QString why;     // why nothing can be sent now, empty while it can
    QString traffic; // "Received 1,234 B  Sent 56 B"
    QString waiting; // "Waiting 789 B", empty while nothing waits
};

StatusTexts statusTexts(const StatusFigures& figures);

// `count` with a comma between groups of three digits: 1234567 gives "1,234,567".
QString groupedCount(qint64 count);
