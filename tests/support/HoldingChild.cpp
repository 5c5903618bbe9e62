/*
 * Forks a child that opens the file and sits on it, with two pipes keeping the processes in step.
 * Over the first the child answers y or n, which the constructor waits for; on the second it
 * blocks until the destructor closes the write end.
 */
#include "HoldingChild.h"

#include <QFile>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

HoldingChild::HoldingChild(const QString& path, How how) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0)
        return;
    const QByteArray name = QFile::encodeName(path);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::alarm(30); // never outlives a test that lost track of it
        ::close(release[1]);
        if (!how.name.isEmpty())
            ::prctl(PR_SET_NAME, how.name.constData(), 0, 0, 0);
        const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        const bool ok = fd >= 0 && (!how.lock || ::flock(fd, LOCK_EX | LOCK_NB) == 0);
        const char answer = ok ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        // No byte is ever sent: the read returns at end of file, which needs every write end
        // closed, including the child's own copy.
        char any;
        (void)!::read(release[0], &any, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    pollfd signal{ready[0], POLLIN, 0};
    char answer = 'n';
    // A failed fork, five seconds without an answer, or an n all leave held_ false.
    held_ = pid_ > 0 && ::poll(&signal, 1, 5000) == 1 && ::read(ready[0], &answer, 1) == 1 &&
            answer == 'y';
    ::close(ready[0]);
}

HoldingChild::~HoldingChild() {
    if (release_ >= 0)
        ::close(release_);
    if (pid_ > 0) {
        // A child that never answered may still be stuck before its read, and waitpid would then
        // block on it.
        if (!held_)
            ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}
