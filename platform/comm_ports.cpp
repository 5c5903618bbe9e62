/*
 * Keeps each open handle's state in one table: openDevicePath adds the entry, calls on the handle
 * look it up, and CloseHandle erases it before the descriptor number can be used again.
 */
#include "comm_ports.h"

#include <algorithm>
#include <cstring>

#include <cerrno>
#include <unordered_map>

namespace platform {

namespace {
std::unordered_map<Handle, PortState>& ports() {
    static std::unordered_map<Handle, PortState> table;
    return table;
}
} // namespace

std::size_t ReadAhead::take(unsigned char* to, std::size_t room) {
    const std::size_t count = std::min(room, size());
    std::memcpy(to, bytes_ + begin_, count);
    // With 10 bytes held and room for 4, four are copied and six stay for the next call.
    begin_ += count;
    return count;
}

PortState& addPort(Handle h) {
    return ports()[h] = PortState{};
}

PortState* findPort(Handle h) {
    const auto found = ports().find(h);
    if (found == ports().end()) {
        errno = EBADF;
        return nullptr;
    }
    return &found->second;
}

void removePort(Handle h) {
    ports().erase(h);
}

} // namespace platform
