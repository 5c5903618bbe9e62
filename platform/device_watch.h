#pragma once

// Learning that device nodes came or went without looking at them: the kernel tells, through
// inotify, of every node created, removed or renamed in a folder (devtmpfs sends these for /dev as
// udev and the drivers add and remove nodes), so asking costs one read() that finds nothing, and
// an event loop can sleep on the inotify descriptor until the next change (signal()). Meant for
// one thread, the program's user-interface thread.

#include "change_signal.h"

#include <QString>

namespace platform {

class DeviceWatch {
public:
    DeviceWatch() = default;
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // Whether the nodes in `folder` may have changed since the last call: true at the first call,
    // for another folder than the last one, after the kernel told of a change, and on every call
    // when it cannot tell (no inotify, folder unreadable). Never blocks.
    bool changed(const QString& folder);

    // The inotify descriptor watching `folder` (watched from now on when it was not), readable
    // while changes wait to be reported; nothing when inotify is refused (the per-user limit is
    // reached) or the folder cannot be watched.
    ChangeSignal signal(const QString& folder);
    // An event loop found signal() readable: the changes are taken from the kernel, so its
    // descriptor is quiet again, and the next changed() reports them.
    void signalled();

private:
    bool watch(const QString& folder);
    bool takeEvents();
    void close();

    QString folder_;
    int fd_ = -1;
    bool pending_ = false; // changes taken by signalled() and not yet reported
};

} // namespace platform
