#pragma once

// The one place where the layer's system calls are repeated when a signal interrupts them.

#include <cerrno>

namespace platform {

// Calls `call` until it ends for a reason other than EINTR; returns its last result, with errno
// as that call left it.
template <typename Call> auto retryOnEintr(Call call) -> decltype(call()) {
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

} // namespace platform
