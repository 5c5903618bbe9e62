#pragma once

// Which processes have a device open, as the kernel's process table tells it: the open-file links
// under <procRoot>/<pid>/fd. Processes of other users stay hidden from an unprivileged caller.

#include <QList>
#include <QString>

namespace platform {

struct PortHolder {
    int pid = 0;
    QString name;      // the process's command name from <procRoot>/<pid>/comm
    bool self = false; // the calling process itself
};

// The processes under procRoot with an open file link to devicePath (or to the file it resolves
// to), in ascending PID order. Returns an empty list when none can be seen; never fails.
QList<PortHolder> portHolders(const QString& devicePath, const QString& procRoot);

// The process's command name from <procRoot>/<pid>/comm without the line end; empty if unreadable.
QString processName(const QString& procRoot, const QString& pid);

} // namespace platform
