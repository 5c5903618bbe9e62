#include "tty.h"

#include "eintr.h"
#include "environment.h"
#include "port_holders.h"
#include "tty_descriptors.h"

#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

TtyResult<int> openFailed(const QString& path, int error) {
    return {ttyFailure(path, error), -1};
}

// The result of an ioctl on `tty` that returns 0 on success.
TtyResult<Done> ioctlDone(const OpenTty& tty, int returned) {
    if (returned != 0)
        return callFailed(tty);
    return Done{};
}

TtyResult<Done> setModemLine(int fd, int line, bool raised) {
    const OpenTty* tty = findTty(fd);
    if (!tty)
        return unknownTty();
    if (const auto& set = environment().modemLineSet) {
        const int refused = set(fd, line, raised);
        if (refused != 0)
            return ttyFailure(tty->path, refused);
        return Done{};
    }
    const unsigned long request = raised ? TIOCMBIS : TIOCMBIC;
    return ioctlDone(*tty, retryOnEintr([&] { return ::ioctl(fd, request, &line); }));
}

// A queue count from FIONREAD or TIOCOUTQ.
TtyResult<std::size_t> queueCount(const OpenTty& tty, int fd, unsigned long request) {
    int count = 0;
    if (::ioctl(fd, request, &count) != 0)
        return callFailed(tty);
    return static_cast<std::size_t>(std::max(count, 0));
}

// Whether a process other than this one has the device open, as far as the process table shows:
// the lock and TIOCEXCL keep out those who come later, not those who opened it before.
bool openElsewhere(const QString& path) {
    const QList<PortHolder> holders = portHolders(path, environment().procRoot);
    return std::any_of(holders.begin(), holders.end(),
                       [](const PortHolder& holder) { return !holder.self; });
}

} // namespace

TtyResult<int> openTty(const QString& path) {
    if (path.isEmpty())
        return openFailed(path, ENOENT);
    const QByteArray nativePath = QFile::encodeName(path);
    const int fd = retryOnEintr(
        [&] { return ::open(nativePath.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0)
        return openFailed(path, errno);
    // TIOCEXCL is also what refuses a file that is no tty (ENOTTY).
    if (retryOnEintr([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0 ||
        ::ioctl(fd, TIOCEXCL) != 0) {
        const TtyResult<int> failed = openFailed(path, errno);
        ::close(fd);
        return failed;
    }
    if (openElsewhere(path)) {
        // The exclusive flag stays on the tty, not on this descriptor: it must not outlive an
        // open that fails.
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return openFailed(path, EBUSY);
    }
    rememberTty(fd, path);
    return fd;
}

TtyResult<Done> closeTty(int fd) {
    const OpenTty* tty = findTty(fd);
    if (!tty)
        return unknownTty();
    const QString path = tty->path;
    forgetTty(fd);
    // The exclusive flag belongs to the tty, not to this descriptor: left set, it would keep
    // other users out after we are gone when someone else still holds the tty open.
    ::ioctl(fd, TIOCNXCL);
    // Linux releases the descriptor even when close reports EINTR, so it is never repeated.
    if (::close(fd) != 0)
        return ttyFailure(path, errno);
    return Done{};
}

TtyResult<Done> discardTty(int fd) {
    OpenTty* tty = findTty(fd);
    if (!tty)
        return unknownTty();
    tty->readAhead.clear();
    return ioctlDone(*tty, ::tcflush(fd, TCIOFLUSH));
}

TtyResult<std::size_t> bytesWaiting(int fd) {
    const OpenTty* tty = findTty(fd);
    if (!tty)
        return unknownTty();
    const std::size_t readAhead = tty->readAhead.size();
    const TtyResult<std::size_t> inKernel = queueCount(*tty, fd, FIONREAD);
    // A hung-up tty answers every ioctl with EIO: this is where a vanished device shows, once the
    // bytes read ahead of the caller are taken.
    if (!inKernel && readAhead == 0)
        return inKernel;
    return readAhead + inKernel.value();
}

TtyResult<std::size_t> bytesToSend(int fd) {
    const OpenTty* tty = findTty(fd);
    if (!tty)
        return unknownTty();
    return queueCount(*tty, fd, TIOCOUTQ);
}

TtyResult<Done> setDtr(int fd, bool raised) {
    return setModemLine(fd, TIOCM_DTR, raised);
}

TtyResult<Done> setRts(int fd, bool raised) {
    return setModemLine(fd, TIOCM_RTS, raised);
}

TtyResult<Done> setBreak(int fd, bool on) {
    const OpenTty* tty = findTty(fd);
    if (!tty)
        return unknownTty();
    const unsigned long request = on ? TIOCSBRK : TIOCCBRK;
    const TtyResult<Done> done =
        ioctlDone(*tty, retryOnEintr([&] { return ::ioctl(fd, request); }));
    if (environment().breakSet)
        environment().breakSet(fd, on);
    return done;
}

} // namespace platform
