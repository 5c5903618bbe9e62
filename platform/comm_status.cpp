/*
 * Turns modem-line and break requests into tty ioctls, and answers how many bytes wait and which
 * line errors happened. The driver's counters only ever give totals, so ClearCommError compares
 * them with the snapshot in the handle's PortState and then replaces it; each error is thus
 * reported by one call.
 */
#include "comm.h"

#include "comm_ports.h"
#include "eintr.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace platform {

namespace {

bool modemLine(Handle h, unsigned long request, int line) {
    // TIOCMBIS and TIOCMBIC touch only the bits in the mask, so changing DTR leaves RTS as it was.
    return retryOnEintr([&] { return ::ioctl(h, request, &line); }) == 0;
}

bool setBreak(Handle h, unsigned long request) {
    return retryOnEintr([&] { return ::ioctl(h, request); }) == 0;
}

// The CE_ bits of the counters that moved since the last look.
std::uint32_t lineErrorsSince(const LineErrorCounts& before, const LineErrorCounts& now) {
    std::uint32_t errors = 0;
    if (now.bufferOverrun != before.bufferOverrun)
        errors |= CE_RXOVER;
    if (now.overrun != before.overrun)
        errors |= CE_OVERRUN;
    if (now.parity != before.parity)
        errors |= CE_RXPARITY;
    if (now.frame != before.frame)
        errors |= CE_FRAME;
    if (now.breaks != before.breaks)
        errors |= CE_BREAK;
    return errors;
}

std::uint32_t takeLineErrors(Handle h, PortState& port) {
    if (port.countersUnsupported)
        return 0;
    serial_icounter_struct counters{};
    if (retryOnEintr([&] { return ::ioctl(h, TIOCGICOUNT, &counters); }) != 0) {
        // Only these two errors stop the asking for good; after another failure the next call
        // tries again.
        port.countersUnsupported = errno == ENOTTY || errno == EINVAL;
        return 0;
    }
    const LineErrorCounts now{counters.overrun, counters.frame, counters.parity,
                              counters.buf_overrun, counters.brk};
    // The result tells which kinds of error occurred, not how many: an overrun count going from 3
    // to 5 gives a single CE_OVERRUN.
    const std::uint32_t errors = lineErrorsSince(port.counts, now);
    port.counts = now;
    return errors;
}

std::uint32_t queued(int count) {
    return count < 0 ? 0 : static_cast<std::uint32_t>(count);
}

} // namespace

bool EscapeCommFunction(Handle h, std::uint32_t function) {
    if (!findPort(h))
        return false;
    switch (function) {
    case SETDTR:
        return modemLine(h, TIOCMBIS, TIOCM_DTR);
    case CLRDTR:
        return modemLine(h, TIOCMBIC, TIOCM_DTR);
    case SETRTS:
        return modemLine(h, TIOCMBIS, TIOCM_RTS);
    case CLRRTS:
        return modemLine(h, TIOCMBIC, TIOCM_RTS);
    case SETBREAK:
        return setBreak(h, TIOCSBRK);
    case CLRBREAK:
        return setBreak(h, TIOCCBRK);
    default:
        errno = EINVAL;
        return false;
    }
}

bool ClearCommError(Handle h, std::uint32_t* errors, ComStat* stat) {
    PortState* port = findPort(h);
    if (!port)
        return false;
    if (stat) {
        int waitingIn = 0;
        const std::uint32_t readAhead = static_cast<std::uint32_t>(port->readAhead.size());
        // A hung-up tty answers every ioctl with EIO: this is where a vanished device shows, once
        // the bytes read ahead of the caller are taken.
        if (::ioctl(h, FIONREAD, &waitingIn) != 0) {
            // While buffered bytes remain the failure is held back, so that the caller still
            // learns of them and can read them.
            if (readAhead == 0)
                return false;
            waitingIn = 0;
        }
        int waitingOut = 0;
        if (::ioctl(h, TIOCOUTQ, &waitingOut) != 0)
            waitingOut = 0;
        stat->cbInQue = queued(waitingIn) + readAhead;
        stat->cbOutQue = queued(waitingOut);
    }
    // Taken even when the caller passes no `errors`: openDevicePath relies on this to set the
    // starting counts and drop errors from before the open.
    const std::uint32_t found = takeLineErrors(h, *port);
    if (errors)
        *errors = found;
    return true;
}

} // namespace platform
