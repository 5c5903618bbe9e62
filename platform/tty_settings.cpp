// The line settings of an open tty, by the termios2 calls that carry any speed.

#include "tty.h"

#include "eintr.h"
#include "tty_descriptors.h"

// The kernel's own termios2 and its ioctls; glibc's <termios.h> must stay out of this file, its
// struct termios has another layout.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace platform {

namespace {

bool readTermios(int fd, termios2& tio) {
    return retryOnEintr([&] { return ::ioctl(fd, TCGETS2, &tio); }) == 0;
}

} // namespace

TtyResult<LineSettings> readLineSettings(int fd) {
    const OpenTty* tty = findTty(fd);
    if (!tty)
        return unknownTty();
    termios2 tio{};
    if (!readTermios(fd, tio))
        return callFailed(*tty);
    LineSettings settings;
    settings.iflag = tio.c_iflag;
    settings.oflag = tio.c_oflag;
    settings.cflag = tio.c_cflag;
    settings.lflag = tio.c_lflag;
    settings.startChar = tio.c_cc[VSTART];
    settings.stopChar = tio.c_cc[VSTOP];
    settings.speed = tio.c_ospeed;
    return settings;
}

TtyResult<Done> applyLineSettings(int fd, const LineSettings& settings) {
    const OpenTty* tty = findTty(fd);
    if (!tty)
        return unknownTty();
    if (settings.speed == 0)
        return ttyFailure(tty->path, EINVAL);
    termios2 tio{};
    if (!readTermios(fd, tio))
        return callFailed(*tty);
    tio.c_iflag = settings.iflag;
    tio.c_oflag = settings.oflag;
    tio.c_cflag = settings.cflag;
    tio.c_lflag = settings.lflag;
    tio.c_cc[VSTART] = settings.startChar;
    tio.c_cc[VSTOP] = settings.stopChar;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    tio.c_ispeed = settings.speed;
    tio.c_ospeed = settings.speed;
    if (retryOnEintr([&] { return ::ioctl(fd, TCSETS2, &tio); }) != 0)
        return callFailed(*tty);
    return Done{};
}

} // namespace platform
