#pragma once

// Learning that device nodes came or went without looking at them: the kernel tells, through
// inotify, of every node created, removed or renamed in a folder (devtmpfs sends these for /dev as
// udev and the drivers add and remove nodes), so asking costs one read() that finds nothing.
// Meant for one thread, the program's user-interface thread.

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

private:
    bool watch(const QString& folder);
    void close();

    QString folder_;
    int fd_ = -1;
};

} // namespace platform
