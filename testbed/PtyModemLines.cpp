/*
 * Hooks the setting of modem lines in the shared environment. A setting on the board's tty is
 * recorded, then refused or kept as that line's state; one on another tty goes to the real ioctl.
 * Both ways answer 0 or an errno value.
 */
#include "PtyModemLines.h"

#include "PtyBoard.h"
#include "environment.h"

#include <QFile>

#include <cerrno>

#include <sys/ioctl.h>
#include <sys/stat.h>

PtyModemLines::PtyModemLines(const PtyBoard& board) : board_(board) {
    // The hook holds this object's address, so the destructor has to clear it.
    platform::environment().modemLineSet = [this](int fd, int line, bool raised) {
        return set(fd, line, raised);
    };
}

PtyModemLines::~PtyModemLines() {
    platform::environment().modemLineSet = {};
}

int PtyModemLines::set(int fd, int line, bool raised) {
    if (!isBoards(fd)) {
        const unsigned long request = raised ? TIOCMBIS : TIOCMBIC;
        return ::ioctl(fd, request, &line) == 0 ? 0 : errno;
    }
    const bool dtr = line == TIOCM_DTR;
    settings_.append({dtr, raised});
    if (refusal_ != 0)
        return refusal_;
    (dtr ? dtr_ : rts_) = raised;
    return 0;
}

// The same device, whatever path the program opened it by (the sysfs tree's link).
bool PtyModemLines::isBoards(int fd) const {
    struct stat opened {};
    struct stat slave {};
    // After hangUp() the path is empty, so no descriptor counts as the board's.
    return !board_.slavePath().isEmpty() && ::fstat(fd, &opened) == 0 &&
           ::stat(QFile::encodeName(board_.slavePath()).constData(), &slave) == 0 &&
           opened.st_rdev == slave.st_rdev;
}
