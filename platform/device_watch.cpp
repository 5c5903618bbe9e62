#include "device_watch.h"

#include "eintr.h"

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

#include <utility>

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
        pending_ = false;
        return true;
    }
    const bool any = takeEvents() || std::exchange(pending_, false);
    return any || fd_ < 0;
}

ChangeSignal DeviceWatch::signal(const QString& folder) {
    // Nodes may come and go before the watch starts: the next changed() looks.
    if ((fd_ < 0 || folder != folder_) && watch(folder))
        pending_ = true;
    if (fd_ < 0)
        return {};
    return {fd_, ChangeSignal::Ready::Readable};
}

void DeviceWatch::signalled() {
    if (takeEvents())
        pending_ = true;
}

// Whether the kernel told of any change since the last time; takes every event it has.
bool DeviceWatch::takeEvents() {
    bool any = false;
    alignas(inotify_event) char events[4096];
    ssize_t got;
    while (fd_ >= 0 &&
           (got = retryOnEintr([&] { return ::read(fd_, events, sizeof events); })) > 0) {
        any = true;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            // The folder itself went (a test's tree removed): watch it again at the next call.
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW)) {
                close();
                break;
            }
        }
    }
    return any;
}

} // namespace platform
