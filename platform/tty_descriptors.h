#pragma once

// What the tty module keeps of each descriptor it opened: the path, for the failures of later
// calls, and the bytes read ahead of the caller. Inside the module only.

#include "tty_failure.h"

#include <QString>

#include <cstddef>

namespace platform {

// Bytes read from the device ahead of the caller: one read() takes what waits, and the small
// reads that follow are served from here instead of by a system call each.
class ReadAhead {
public:
    static constexpr std::size_t kCapacity = 4096;

    std::size_t size() const { return end_ - begin_; }
    // Copies up to `room` buffered bytes to `to`; returns how many.
    std::size_t take(unsigned char* to, std::size_t room);
    // Where a read() may put up to kCapacity bytes; only while empty.
    unsigned char* space() { return bytes_; }
    void filled(std::size_t count) {
        begin_ = 0;
        end_ = count;
    }
    void clear() { begin_ = end_ = 0; }

private:
    unsigned char bytes_[kCapacity];
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

struct OpenTty {
    QString path;
    ReadAhead readAhead;
};

// Starts the record of a newly opened descriptor, with nothing read ahead.
OpenTty& rememberTty(int fd, const QString& path);

// The record of a descriptor the module opened and has not closed, or nullptr.
OpenTty* findTty(int fd);

// Forgets the descriptor; the caller closes it.
void forgetTty(int fd);

// The failure of a call on `fd` that the module did not open: EBADF, no path.
TtyFailure unknownTty();

// The failure of the call on `tty` that has just set errno.
TtyFailure callFailed(const OpenTty& tty);

} // namespace platform
