/*
 * Opens a pseudo-terminal pair and keeps both descriptors until destruction. The constructor goes
 * in a fixed order: master, permission and unlocking, the slave's name, then the slave itself in
 * raw mode. A step that fails closes what was opened and throws.
 */
#include "BoardPty.h"

#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

void closeIfOpen(int& fd) {
    if (fd >= 0)
        ::close(fd);
    // With -1 stored, a second call on the same descriptor does nothing.
    fd = -1;
}

// No echo, no line editing, no translation: the bytes the board sends arrive as sent, even
// before the program sets the line up.
bool makeRaw(int fd) {
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return false;
    ::cfmakeraw(&settings);
    return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

} // namespace

BoardPty::BoardPty() {
    char name[128] = {};
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, name, sizeof name) != 0) {
        closeIfOpen(master_);
        throw std::runtime_error("cannot open a pseudo-terminal");
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    slavePath_ = QString::fromLocal8Bit(name);
    heldSlave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (heldSlave_ < 0 || !makeRaw(heldSlave_)) {
        // The destructor does not run when a constructor throws, so both sides are closed by hand
        // here.
        closeIfOpen(heldSlave_);
        closeIfOpen(master_);
        throw std::runtime_error(std::string("cannot put the pseudo-terminal ") + name +
                                 " into raw mode");
    }
}

BoardPty::~BoardPty() {
    closeIfOpen(heldSlave_);
    closeIfOpen(master_);
}
