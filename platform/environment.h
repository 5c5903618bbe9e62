#pragma once

// Where the Linux layer finds the machine: the roots of the kernel's tables, the user's config
// folder and the clock. The program uses the defaults; tests point them at fixture trees, fixture
// files, a temporary folder and a fixed time before they build the window.

#include "serial_ports.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace platform {

struct Environment {
    QString sysfsRoot = QStringLiteral("/sys");
    QString devRoot = QStringLiteral("/dev");
    QString mountinfoPath = QStringLiteral("/proc/self/mountinfo");
    QString procRoot = QStringLiteral("/proc");
    // Empty: $XDG_CONFIG_HOME, else ~/.config.
    QString configHome;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Empty: the ports sysfs shows (presentSerialPorts). Tests hand the window a made-up list.
    std::function<QList<SerialPortInfo>()> serialPorts;
};

// The process-wide environment. Changing it affects every later call of the layer.
Environment& environment();

// The user's config root: environment().configHome, else an absolute $XDG_CONFIG_HOME, else
// ~/.config.
QString configHome();

} // namespace platform
