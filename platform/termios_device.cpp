#include "termios_device.h"

#include "eintr.h"

// The kernel's own termios2 and its ioctls; glibc's <termios.h> must stay out of this file, its
// struct termios has another layout.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace platform {

bool readLineSettings(int fd, LineSettings& out) {
    termios2 tio{};
    if (retryOnEintr([&] { return ::ioctl(fd, TCGETS2, &tio); }) != 0)
        return false;
    out.iflag = tio.c_iflag;
    out.oflag = tio.c_oflag;
    out.cflag = tio.c_cflag;
    out.lflag = tio.c_lflag;
    out.startChar = tio.c_cc[VSTART];
    out.stopChar = tio.c_cc[VSTOP];
    out.speed = tio.c_ospeed;
    return true;
}

bool writeLineSettings(int fd, const LineSettings& settings) {
    termios2 tio{};
    if (retryOnEintr([&] { return ::ioctl(fd, TCGETS2, &tio); }) != 0)
        return false;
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
    return retryOnEintr([&] { return ::ioctl(fd, TCSETS2, &tio); }) == 0;
}

} // namespace platform
