#include "device_watch.h"

#include "eintr.h"

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr uint32_t kNodeEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
} // namespace

DeviceWatch::~DeviceWatch() {
    close();
}

void DeviceWatch::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    folder_.clear();
}

bool DeviceWatch::watch(const QString& folder) {
    close();
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0 &&
        ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), kNodeEvents) < 0)
        close();
    if (fd_ >= 0)
        folder_ = folder;
    return fd_ >= 0;
}

bool DeviceWatch::changed(const QString& folder) {
    if (fd_ < 0 || folder != folder_) {
        watch(folder);
        return true;
    }
    bool any = false;
    alignas(inotify_event) char events[4096];
    ssize_t got;
    while ((got = retryOnEintr([&] { return ::read(fd_, events, sizeof events); })) > 0) {
        any = true;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            // The folder itself went (a test's tree removed): watch it again at the next call.
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW))
                close();
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return any || fd_ < 0;
}

} // namespace platform
