#include "comm.h"

#include "comm_ports.h"
#include "eintr.h"
#include "open_failure.h"
#include "serial_ports.h"
#include "termios_device.h"

#include <QFile>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// The COM number in "\\.\COM12" or "COM12", or 0 when the name is not of that form.
int comPortNumber(QString name) {
    if (name.startsWith(QLatin1String("\\\\.\\")))
        name.remove(0, 4);
    if (!name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return 0;
    const QString digits = name.mid(3);
    if (digits.isEmpty() || digits.size() > 5)
        return 0;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    return digits.toInt();
}

void closeKeepingErrno(int fd) {
    const int error = errno;
    ::close(fd);
    errno = error;
}

// Raises or drops DTR and RTS as the record's control fields say. A handshake line is the
// driver's to drive (RTS under CRTSCTS); DTR handshaking has no tty form, so DTR is kept raised.
void driveModemLines(Handle h, const Dcb& dcb) {
    const std::uint32_t dtr = dcb.Flags & dcb::fDtrControl;
    const std::uint32_t rts = dcb.Flags & dcb::fRtsControl;
    EscapeCommFunction(h, dtr == 0 ? CLRDTR : SETDTR);
    if (rts == 0)
        EscapeCommFunction(h, CLRRTS);
    else if (rts != dcb::RTS_CONTROL_HANDSHAKE)
        EscapeCommFunction(h, SETRTS);
}

} // namespace

Handle CreateFileW(const char16_t* deviceName) {
    const QString name = deviceName ? QString::fromUtf16(deviceName) : QString();
    const int number = comPortNumber(name);
    const QString path = number > 0 ? devicePathForPort(number) : QString();
    if (path.isEmpty()) {
        setLastOpenFailure({name, QString(), ENOENT});
        return kInvalidHandle;
    }
    const Handle h = openDevicePath(path);
    if (h == kInvalidHandle)
        setLastOpenFailure({name, path, errno});
    return h;
}

Handle openDevicePath(const QString& path) {
    const QByteArray nativePath = QFile::encodeName(path);
    const int fd = retryOnEintr(
        [&] { return ::open(nativePath.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0)
        return kInvalidHandle;
    // flock keeps out every other opener that locks, root included; TIOCEXCL keeps out the
    // programs that do not lock, except root.
    LineSettings settings;
    if (retryOnEintr([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0 ||
        ::ioctl(fd, TIOCEXCL) != 0 || !readLineSettings(fd, settings)) {
        closeKeepingErrno(fd);
        return kInvalidHandle;
    }
    PortState& port = addPort(fd);
    port.settings = settings;
    port.dcb = dcbFor(settings);
    ClearCommError(fd, nullptr, nullptr); // counts from here on
    return fd;
}

bool SetupComm(Handle h, std::uint32_t inQueue, std::uint32_t outQueue) {
    PortState* port = findPort(h);
    if (!port)
        return false;
    port->inQueueSize = inQueue;
    port->outQueueSize = outQueue;
    return true;
}

bool PurgeComm(Handle h, std::uint32_t flags) {
    PortState* port = findPort(h);
    if (!port)
        return false;
    const bool input = (flags & (PURGE_RXABORT | PURGE_RXCLEAR)) != 0;
    const bool output = (flags & (PURGE_TXABORT | PURGE_TXCLEAR)) != 0;
    if (input)
        port->readAhead.clear();
    if (!input && !output)
        return true;
    const int queue = input && output ? TCIOFLUSH : (input ? TCIFLUSH : TCOFLUSH);
    return ::tcflush(h, queue) == 0;
}

bool SetCommTimeouts(Handle h, const CommTimeouts& timeouts) {
    PortState* port = findPort(h);
    if (!port)
        return false;
    port->timeouts = timeouts;
    return true;
}

bool GetCommState(Handle h, Dcb& dcb) {
    const PortState* port = findPort(h);
    if (!port)
        return false;
    dcb = port->dcb;
    return true;
}

bool SetCommState(Handle h, const Dcb& dcb) {
    PortState* port = findPort(h);
    if (!port)
        return false;
    LineSettings settings;
    if (!lineSettingsFor(dcb, port->settings, settings)) {
        errno = EINVAL;
        return false;
    }
    if (!writeLineSettings(h, settings))
        return false;
    port->dcb = dcb;
    port->settings = settings;
    driveModemLines(h, dcb);
    return true;
}

bool appliedLineSettings(Handle h, LineSettings& settings) {
    const PortState* port = findPort(h);
    if (!port)
        return false;
    settings = port->settings;
    return true;
}

bool SetCommMask(Handle h, std::uint32_t mask) {
    PortState* port = findPort(h);
    if (!port)
        return false;
    port->eventMask = mask;
    return true;
}

bool CloseHandle(Handle h) {
    if (!findPort(h))
        return false;
    // The exclusive flag belongs to the tty, not to this descriptor: left set, it would keep
    // other users out after we are gone when someone else still holds the tty open.
    ::ioctl(h, TIOCNXCL);
    removePort(h);
    // Linux releases the descriptor even when close reports EINTR, so it is never repeated.
    return ::close(h) == 0;
}

void Sleep(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace platform
