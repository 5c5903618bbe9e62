#pragma once

// Where the Linux layer finds the machine: the roots of the kernel's tables, the user's config
// folder and the clock. The program uses the defaults; tests point them at fixture trees, fixture
// files, a temporary folder and a fixed time before they build the window.

#include "serial_ports.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace platform {

// The local wall-clock time in milliseconds since 1970-01-01 00:00 local time: the system clock
// plus the local offset from UTC, the offset looked up at most once a second (a change of
// daylight saving time shows within a second).
qint64 localMsecsNow();

struct Environment {
    QString sysfsRoot = QStringLiteral("/sys");
    QString devRoot = QStringLiteral("/dev");
    QString mountinfoPath = QStringLiteral("/proc/self/mountinfo");
    QString procRoot = QStringLiteral("/proc");
    // Empty: $XDG_CONFIG_HOME, else ~/.config.
    QString configHome;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // The local wall-clock time in milliseconds since 1970-01-01 00:00 local time, for stamping
    // received lines. Called for every read of the port, so it must be cheap.
    std::function<qint64()> localMsecs = [] { return localMsecsNow(); };
    // Empty: the ports sysfs shows (presentSerialPorts). Tests hand the window a made-up list.
    std::function<QList<SerialPortInfo>()> serialPorts;
    // Told of every break the tty module starts or ends on a port (setBreak), after the call:
    // the descriptor and whether the break starts. A pseudo-terminal ignores a break, so this is
    // where a test sees one. Empty: nobody is told.
    std::function<void(int fd, bool on)> breakSet;
    // Sets a modem line for the tty module (setDtr, setRts): the descriptor, the line (TIOCM_DTR
    // or TIOCM_RTS) and whether it is raised; returns 0, or the errno of a refusal. A
    // pseudo-terminal has no modem lines, so this is where a test plays a board that has them.
    // Empty: the kernel's TIOCMBIS / TIOCMBIC.
    std::function<int(int fd, int line, bool raised)> modemLineSet;
};

// The process-wide environment. Changing it affects every later call of the layer.
Environment& environment();

// The user's config root: environment().configHome, else an absolute $XDG_CONFIG_HOME, else
// ~/.config.
QString configHome();

} // namespace platform
