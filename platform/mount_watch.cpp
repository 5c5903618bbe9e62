#include "mount_watch.h"

#include "eintr.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <utility>

namespace platform {

namespace {

// What becomes of a plain file at its path: written and closed, renamed into place, removed or
// renamed away.
constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM;
// The folder itself went: its watch ends.
constexpr uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;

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
    if (folderFd_ >= 0)
        ::close(folderFd_);
}

MountWatch::Look MountWatch::look(const QString& path) {
    if (path != path_)
        setPath(path);
    if (fd_ < 0)
        return reopen();
    const bool flagged = std::exchange(flagged_, false);
    if (kernelTable_)
        return kernelFlagsChange() || flagged ? reread() : Look::Unchanged;
    const bool named = takeFolderEvents() || flagged;
    // The path, not the descriptor: a fixture swapped in by rename is a new file at the same path.
    struct stat now;
    if (stat(encodedPath_.constData(), &now) != 0) {
        forget();
        return Look::Unreadable;
    }
    if (!sameFile(now, readStamp_))
        return reopen();
    return named || !sameStamp(now, readStamp_) ? reread() : Look::Unchanged;
}

void MountWatch::forget() {
    close();
    text_.clear();
}

ChangeSignal MountWatch::signal() const {
    if (fd_ >= 0 && kernelTable_)
        return {fd_, ChangeSignal::Ready::Priority};
    if (folderFd_ >= 0)
        return {folderFd_, ChangeSignal::Ready::Readable};
    return {};
}

void MountWatch::signalled() {
    if (kernelTable_)
        flagged_ = true;
    else if (takeFolderEvents())
        flagged_ = true;
}

void MountWatch::setPath(const QString& path) {
    close();
    if (folderFd_ >= 0)
        ::close(folderFd_);
    folderFd_ = -1;
    flagged_ = false;
    path_ = path;
    encodedPath_ = QFile::encodeName(path);
}

MountWatch::Look MountWatch::reopen() {
    close();
    flagged_ = false;
    // Non-blocking, so that a FIFO at the path cannot hold up the tick in open().
    fd_ = retryOnEintr(
        [&] { return ::open(encodedPath_.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
    struct statfs fileSystem;
    kernelTable_ =
        fd_ >= 0 && fstatfs(fd_, &fileSystem) == 0 && fileSystem.f_type == PROC_SUPER_MAGIC;
    // A plain file, or a table not there yet: its folder tells when it comes or changes.
    if (!kernelTable_ && folderFd_ < 0)
        watchFolder();
    if (fd_ < 0) {
        text_.clear();
        return Look::Unreadable;
    }
    return reread();
}

void MountWatch::watchFolder() {
    const QFileInfo file(path_);
    fileName_ = QFile::encodeName(file.fileName());
    folderFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (folderFd_ >= 0 && ::inotify_add_watch(folderFd_, QFile::encodeName(file.path()).constData(),
                                              kFileEvents) < 0) {
        ::close(folderFd_);
        folderFd_ = -1;
    }
}

// Whether the folder told of the file since the last time; takes every event it has, so its
// descriptor is quiet until the next one.
bool MountWatch::takeFolderEvents() {
    bool named = false;
    alignas(inotify_event) char events[4096];
    ssize_t got;
    while (folderFd_ >= 0 &&
           (got = retryOnEintr([&] { return ::read(folderFd_, events, sizeof events); })) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->mask & IN_Q_OVERFLOW)
                named = true;
            else if (event->len > 0 && fileName_ == event->name)
                named = true;
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & kFolderGone) {
                ::close(folderFd_);
                folderFd_ = -1;
                named = true;
            }
        }
    }
    return named;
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
