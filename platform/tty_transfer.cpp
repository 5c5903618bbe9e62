// Reading and writing a tty that never blocks in the kernel: every wait is a poll() under a
// deadline.

#include "tty.h"

#include "eintr.h"
#include "tty_descriptors.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

class Deadline {
public:
    explicit Deadline(int timeoutMs) : end_(Clock::now() + std::chrono::milliseconds(timeoutMs)) {}

    // For poll(): 0 once the deadline has passed.
    int remainingMs() const {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now());
        return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), INT_MAX));
    }

private:
    Clock::time_point end_;
};

// The events poll() reports on `fd` within `timeoutMs`: 0 when none came in time, -1 on error.
int waitFor(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    const int ready = retryOnEintr([&] { return ::poll(&entry, 1, timeoutMs); });
    return ready <= 0 ? ready : entry.revents;
}

constexpr int kGone = POLLHUP | POLLERR | POLLNVAL;

TtyFailure hungUp(const OpenTty& tty) {
    return ttyFailure(tty.path, EIO);
}

} // namespace

TtyResult<bool> waitReadable(int fd, int timeoutMs) {
    const OpenTty* tty = findTty(fd);
    if (!tty)
        return unknownTty();
    if (tty->readAhead.size() > 0)
        return true;
    const int events = waitFor(fd, POLLIN, timeoutMs);
    if (events < 0)
        return callFailed(*tty);
    return events > 0;
}

TtyResult<std::size_t> readTty(int fd, void* buffer, std::size_t size, int timeoutMs) {
    OpenTty* tty = findTty(fd);
    if (!tty)
        return unknownTty();
    auto* bytes = static_cast<unsigned char*>(buffer);
    ReadAhead& ahead = tty->readAhead;
    if (size == 0 || ahead.size() > 0)
        return ahead.take(bytes, size);
    const Deadline deadline(timeoutMs);
    bool gone = false;
    for (;;) {
        const ssize_t n =
            retryOnEintr([&] { return ::read(fd, ahead.space(), ReadAhead::kCapacity); });
        if (n > 0) {
            ahead.filled(static_cast<std::size_t>(n));
            return ahead.take(bytes, size);
        }
        if (n < 0 && errno != EAGAIN)
            return callFailed(*tty);
        // With VMIN = VTIME = 0 a tty reads 0 both when nothing waits and when it has hung up;
        // only poll() tells the two apart.
        if (gone)
            return hungUp(*tty);
        const int events = waitFor(fd, POLLIN, deadline.remainingMs());
        if (events < 0)
            return callFailed(*tty);
        if (events == 0)
            return std::size_t{0};
        gone = (events & kGone) != 0;
    }
}

TtyResult<std::size_t> writeTty(int fd, const void* bytes, std::size_t size, int timeoutMs) {
    const OpenTty* tty = findTty(fd);
    if (!tty)
        return unknownTty();
    const Deadline deadline(timeoutMs);
    const auto* from = static_cast<const unsigned char*>(bytes);
    std::size_t sent = 0;
    // The bytes already written are reported; the next write meets the failure again.
    auto failedAfterSent = [&sent](const TtyFailure& failure) -> TtyResult<std::size_t> {
        if (sent > 0)
            return sent;
        return failure;
    };
    while (sent < size) {
        const ssize_t n = retryOnEintr([&] { return ::write(fd, from + sent, size - sent); });
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN)
            return failedAfterSent(callFailed(*tty));
        const int events = waitFor(fd, POLLOUT, deadline.remainingMs());
        if (events == 0)
            break;
        if (events < 0)
            return failedAfterSent(callFailed(*tty));
        if ((events & kGone) != 0)
            return failedAfterSent(hungUp(*tty));
    }
    return sent;
}

} // namespace platform
