#pragma once

// What the layer remembers about each open handle.

#include "comm.h"
#include "termios_settings.h"

namespace platform {

// The driver's line-error counters as last seen.
struct LineErrorCounts {
    int overrun = 0;
    int frame = 0;
    int parity = 0;
    int bufferOverrun = 0;
    int breaks = 0;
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
};

// Starts the state of a newly opened handle, at its defaults.
PortState& addPort(Handle h);

// The state of an open handle, or nullptr (errno EBADF) for a handle the layer did not open.
PortState* findPort(Handle h);

// Forgets the handle's state.
void removePort(Handle h);

} // namespace platform
