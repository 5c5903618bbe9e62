/*
 * Moves bytes between the caller and a non-blocking tty under the handle's time-outs. ReadFile
 * serves the read-ahead first, and both transfer loops try the device before they sleep in poll(),
 * going back to it whenever poll() reports news. One deadline, fixed at the start, covers all the
 * waits of a call. A failure after some bytes have moved is reported as success with the shorter
 * count.
 */
#include "comm.h"

#include "comm_ports.h"
#include "eintr.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>

#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// A time limit in milliseconds, or none.
class Deadline {
public:
    static Deadline after(std::uint64_t milliseconds) {
        Deadline deadline;
        deadline.end_ = Clock::now() + std::chrono::milliseconds(milliseconds);
        return deadline;
    }
    static Deadline never() { return Deadline(); }

    // For poll(): -1 without a limit, 0 once the limit has passed.
    int remainingMs() const {
        if (!end_)
            return -1;
        // Rounded up, since 0.4 ms cut down to 0 would make poll() return at once and end the wait
        // early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*end_ - Clock::now());
        return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), INT_MAX));
    }

private:
    std::optional<Clock::time_point> end_;
};

struct ReadPlan {
    Deadline deadline;
    bool returnOnFirstBytes = false;
};

ReadPlan readPlan(const CommTimeouts& t, std::uint32_t size) {
    // With a constant of 0 the deadline has already passed, so such a read takes what waits and
    // returns without sleeping.
    if (t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0)
        return {Deadline::after(t.ReadTotalTimeoutConstant), true};
    // A multiplier of 2, a size of 100 and a constant of 50 give 250 ms for the whole read; the
    // 64-bit product cannot wrap.
    const std::uint64_t total =
        std::uint64_t{t.ReadTotalTimeoutMultiplier} * size + t.ReadTotalTimeoutConstant;
    return {total == 0 ? Deadline::never() : Deadline::after(total), false};
}

Deadline writeDeadline(const CommTimeouts& t, std::uint32_t size) {
    const std::uint64_t total =
        std::uint64_t{t.WriteTotalTimeoutMultiplier} * size + t.WriteTotalTimeoutConstant;
    return total == 0 ? Deadline::never() : Deadline::after(total);
}

// The events poll() reports on `fd` within `timeoutMs`: 0 when none came in time, -1 on error.
int waitFor(Handle fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    const int ready = retryOnEintr([&] { return ::poll(&entry, 1, timeoutMs); });
    // poll() reports POLLHUP, POLLERR and POLLNVAL without being asked, so the result may hold
    // bits that are not in `events`.
    return ready <= 0 ? ready : entry.revents;
}

constexpr int kGone = POLLHUP | POLLERR | POLLNVAL;

} // namespace

bool ReadFile(Handle h, void* buffer, std::uint32_t size, std::uint32_t* done) {
    if (done)
        *done = 0;
    PortState* port = findPort(h);
    if (!port)
        return false;
    const ReadPlan plan = readPlan(port->timeouts, size);
    auto* bytes = static_cast<unsigned char*>(buffer);
    ReadAhead& ahead = port->readAhead;
    auto got = static_cast<std::uint32_t>(ahead.take(bytes, size));
    bool hungUp = false;
    while (got < size && !(plan.returnOnFirstBytes && got > 0)) {
        // The read-ahead is empty here: everything it held went to the caller.
        const ssize_t n =
            retryOnEintr([&] { return ::read(h, ahead.space(), ReadAhead::kCapacity); });
        if (n > 0) {
            ahead.filled(static_cast<std::size_t>(n));
            // If 300 bytes arrive for a request of 10, the other 290 stay in the read-ahead for
            // later calls.
            got += static_cast<std::uint32_t>(ahead.take(bytes + got, size - got));
            continue;
        }
        // With VMIN = VTIME = 0 a tty reads 0 both when nothing waits and when it has hung up;
        // only poll() can tell the two apart.
        const bool failed = (n < 0 && errno != EAGAIN) || hungUp;
        if (failed && got > 0)
            break; // the bytes already read are delivered; the next read reports the failure
        if (failed) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        const int events = waitFor(h, POLLIN, plan.deadline.remainingMs());
        if (events < 0)
            return false;
        if (events == 0)
            break;
        // Not a failure yet: the loop reads once more, so bytes that came before the hang-up are
        // still delivered.
        hungUp = (events & kGone) != 0;
    }
    if (done)
        *done = got;
    return true;
}

bool WaitCommInput(Handle h, std::uint32_t milliseconds) {
    const PortState* port = findPort(h);
    if (!port)
        return false;
    // Bytes already taken from the device are invisible to poll(), which could sleep although
    // ReadFile has data to give.
    if (port->readAhead.size() > 0)
        return true;
    // Without the limit MAXDWORD would turn into -1, which poll() takes as no time limit.
    const int timeoutMs = static_cast<int>(std::min<std::uint32_t>(milliseconds, INT_MAX));
    return waitFor(h, POLLIN, timeoutMs) > 0;
}

bool WriteFile(Handle h, const void* buffer, std::uint32_t size, std::uint32_t* done) {
    if (done)
        *done = 0;
    const PortState* port = findPort(h);
    if (!port)
        return false;
    const Deadline deadline = writeDeadline(port->timeouts, size);
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::uint32_t sent = 0;
    while (sent < size) {
        const ssize_t n = retryOnEintr([&] { return ::write(h, bytes + sent, size - sent); });
        if (n > 0) {
            sent += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            if (sent > 0)
                break;
            return false;
        }
        const int events = waitFor(h, POLLOUT, deadline.remainingMs());
        // Running out of time is no failure: the call returns true, and the caller has to compare
        // `done` with `size`.
        if (events == 0)
            break; // the time-out: the count done so far
        if (events < 0 || (events & kGone) != 0) {
            if (sent > 0)
                break;
            if (events > 0)
                errno = EIO;
            return false;
        }
    }
    if (done)
        *done = sent;
    return true;
}

} // namespace platform
