#pragma once

// What the layer remembers about each open handle.

#include "comm.h"
#include "termios_settings.h"

#include <cstddef>

namespace platform {

// The driver's line-error counters as last seen.
struct LineErrorCounts {
    int overrun = 0;
    int frame = 0;
    int parity = 0;
    int bufferOverrun = 0;
    int breaks = 0;
};

// Bytes read from the device ahead of the caller: one read() takes what waits, and the small
// reads that follow are served from here, as the classic driver serves them from its input queue.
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

struct PortState {
    CommTimeouts timeouts;
    std::uint32_t inQueueSize = 0;
    std::uint32_t outQueueSize = 0;
    std::uint32_t eventMask = 0;
    Dcb dcb;               // the record last applied
    LineSettings settings; // the termios settings computed from it
    // Pseudo-terminals and many USB drivers have no counters; once the driver said so the layer
    // stops asking, since ClearCommError runs before every read.
    bool countersUnsupported = false;
    LineErrorCounts counts;
    ReadAhead readAhead;
};

// Starts the state of a newly opened handle, at its defaults.
PortState& addPort(Handle h);

// The state of an open handle, or nullptr (errno EBADF) for a handle the layer did not open.
PortState* findPort(Handle h);

// Forgets the handle's state.
void removePort(Handle h);

} // namespace platform
