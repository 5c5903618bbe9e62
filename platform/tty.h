#pragma once

// A serial device as Linux sees it: a tty opened by its path and held exclusively, put into raw
// mode with line settings the caller computed, read and written without ever blocking in the
// kernel (every wait is a poll() with a time limit), its modem lines and break driven by ioctl.
//
//     const TtyResult<int> tty = openTty("/dev/ttyACM0");
//     if (!tty) ... tty.failure().cause ...
//     applyLineSettings(tty.value(), settings);
//     const TtyResult<std::size_t> got = readTty(tty.value(), buffer, 64, 100);
//     closeTty(tty.value());
//
// Every call returns a TtyResult: its value, or a TtyFailure (path, errno, cause); none throws,
// and a failed call changes nothing unless its contract says otherwise. A descriptor that the
// module did not open, or has closed, is left alone: the call fails with EBADF. Of each open
// descriptor the module keeps the path and the bytes it read ahead of the caller (one read() takes
// what waits; the small reads that follow are served from there). For one thread.
//
// A device that goes away while open (a USB board unplugged) is hung up by the kernel: reads,
// writes and counts then fail, cause Gone, once the bytes read before it went are delivered.

#include "line_settings.h"
#include "tty_failure.h"

#include <QString>

#include <cstddef>

namespace platform {

// Opens the tty at `path` for reading and writing, non-blocking, as no controlling terminal, and
// holds it exclusively: flock(LOCK_EX | LOCK_NB), which keeps out every other opener that locks,
// root included, and TIOCEXCL, which keeps out those that do not, except root. A device that
// another process already has open (seen in environment().procRoot's fd links; processes whose
// descriptors cannot be seen count as not holding it) is not shared either. Returns the
// descriptor, or the failure (with the value -1): an empty path (a port that names no device) is
// Absent, a device that someone else holds or has open is Busy (EBUSY), what is no tty is refused
// (ENOTTY).
TtyResult<int> openTty(const QString& path);

// Gives up the exclusive hold and closes the descriptor, forgetting what was read ahead. The
// descriptor is released even when close() reports a failure.
TtyResult<Done> closeTty(int fd);

// The tty's current line settings.
TtyResult<LineSettings> readLineSettings(int fd);

// Applies `settings` at once, with VMIN and VTIME 0 so that reads never wait in the kernel (this
// module does the waiting). Speed 0, which would hang the line up, is refused with EINVAL; a
// refused setting leaves the tty as it was.
TtyResult<Done> applyLineSettings(int fd, const LineSettings& settings);

// Discards what waits to be read (the bytes read ahead included, also when the tty fails) and
// what waits to be sent (tcflush TCIOFLUSH).
TtyResult<Done> discardTty(int fd);

// The bytes waiting to be read: those read ahead and the kernel's (FIONREAD). Fails once the tty
// has hung up and nothing read ahead is left.
TtyResult<std::size_t> bytesWaiting(int fd);

// The bytes waiting to be sent (TIOCOUTQ); a pseudo-terminal always says 0.
TtyResult<std::size_t> bytesToSend(int fd);

// Waits up to `timeoutMs` (>= 0) for something that readTty() will report: bytes, or the tty
// having hung up. Returns true when there is, false when the time passed.
TtyResult<bool> waitReadable(int fd, int timeoutMs);

// Reads up to `size` bytes into `buffer`: at once what waits, else the first bytes that come
// within `timeoutMs` (>= 0). Returns the count, 0 when nothing came in time. Fails when the tty has
// hung up (also while the read waits) and nothing read before is left.
TtyResult<std::size_t> readTty(int fd, void* buffer, std::size_t size, int timeoutMs);

// Writes the `size` bytes at `bytes` as room appears, until all are written or `timeoutMs` (>= 0)
// has passed. Returns the count written, short when the time ran out. Fails when nothing could be
// written because the tty hung up or refused; after a failure behind some bytes it returns their
// count, and the next write reports the failure.
TtyResult<std::size_t> writeTty(int fd, const void* bytes, std::size_t size, int timeoutMs);

// Raises or drops DTR, or RTS (TIOCMBIS / TIOCMBIC, or environment().modemLineSet where a test
// put one). A pseudo-terminal has no modem lines: the calls fail there (ENOTTY) and leave it as it
// was.
TtyResult<Done> setDtr(int fd, bool raised);
TtyResult<Done> setRts(int fd, bool raised);

// Starts (TIOCSBRK) or ends (TIOCCBRK) a break on the line, then tells environment().breakSet.
// A pseudo-terminal accepts and ignores it.
TtyResult<Done> setBreak(int fd, bool on);

} // namespace platform
