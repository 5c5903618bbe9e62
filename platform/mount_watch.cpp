#include "mount_watch.h"

#include "eintr.h"

#include <QFile>

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace platform {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameStamp(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && sameTime(a.st_mtim, b.st_mtim) &&
           sameTime(a.st_ctim, b.st_ctim);
}

// The file from its start to its end; false when a call fails.
bool readWhole(int fd, QByteArray& text) {
    text.clear();
    if (lseek(fd, 0, SEEK_SET) != 0)
        return false;
    char chunk[16384];
    for (;;) {
        const ssize_t got = retryOnEintr([&] { return ::read(fd, chunk, sizeof chunk); });
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        text.append(chunk, got);
    }
}

} // namespace

MountWatch::~MountWatch() {
    close();
}

MountWatch::Look MountWatch::look(const QString& path) {
    if (fd_ < 0 || path != path_)
        return reopen(path);
    if (kernelTable_)
        return kernelFlagsChange() ? reread() : Look::Unchanged;
    // The path, not the descriptor: a fixture swapped in by rename is a new file at the same path.
    struct stat now;
    if (stat(encodedPath_.constData(), &now) != 0) {
        forget();
        return Look::Unreadable;
    }
    if (!sameFile(now, readStamp_))
        return reopen(path);
    return sameStamp(now, readStamp_) ? Look::Unchanged : reread();
}

void MountWatch::forget() {
    close();
    text_.clear();
}

MountWatch::Look MountWatch::reopen(const QString& path) {
    close();
    path_ = path;
    encodedPath_ = QFile::encodeName(path);
    // Non-blocking, so that a FIFO at the path cannot hold up the tick in open().
    fd_ = retryOnEintr(
        [&] { return ::open(encodedPath_.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
    if (fd_ < 0) {
        text_.clear();
        return Look::Unreadable;
    }
    struct statfs fileSystem;
    kernelTable_ = fstatfs(fd_, &fileSystem) == 0 && fileSystem.f_type == PROC_SUPER_MAGIC;
    return reread();
}

MountWatch::Look MountWatch::reread() {
    struct stat status;
    if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode) || !readWhole(fd_, text_)) {
        forget();
        return Look::Unreadable;
    }
    readStamp_ = status;
    return Look::Changed;
}

// The kernel clears the flag as it reports it, and a change made while the table is being read
// raises it again, so asking before reading never misses one.
bool MountWatch::kernelFlagsChange() const {
    struct pollfd watched = {fd_, POLLPRI, 0};
    const int ready = retryOnEintr([&] { return poll(&watched, 1, 0); });
    // A failed poll cannot tell, so the table is read rather than trusted.
    return ready != 0;
}

void MountWatch::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace platform
