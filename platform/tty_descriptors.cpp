/*
 * Keeps one table, shared by the whole process, from descriptor to path and read-ahead bytes; a
 * descriptor without an entry counts as not opened here.
 */
#include "tty_descriptors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace platform {

namespace {
std::unordered_map<int, OpenTty>& openTtys() {
    static std::unordered_map<int, OpenTty> table;
    return table;
}
} // namespace

std::size_t ReadAhead::take(unsigned char* to, std::size_t room) {
    const std::size_t count = std::min(room, size());
    if (count == 0)
        return 0;
    // With 10 bytes held and room for 4, this copies 4 and leaves 6 for the next call.
    std::memcpy(to, bytes_ + begin_, count);
    begin_ += count;
    return count;
}

OpenTty& rememberTty(int fd, const QString& path) {
    // Finds or creates the entry, so both fields are set afresh.
    OpenTty& tty = openTtys()[fd];
    tty.path = path;
    tty.readAhead.clear();
    return tty;
}

OpenTty* findTty(int fd) {
    const auto found = openTtys().find(fd);
    return found == openTtys().end() ? nullptr : &found->second;
}

void forgetTty(int fd) {
    openTtys().erase(fd);
}

TtyFailure unknownTty() {
    return ttyFailure(QString(), EBADF);
}

TtyFailure callFailed(const OpenTty& tty) {
    // Call this before anything else can overwrite errno.
    return ttyFailure(tty.path, errno);
}

} // namespace platform
