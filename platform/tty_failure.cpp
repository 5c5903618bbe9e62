/*
 * Turns an errno into a cause through one switch and keeps the raw number beside it.
 */
#include "tty_failure.h"

#include <cerrno>

namespace platform {

namespace {

TtyCause causeOf(const QString& path, int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return TtyCause::Denied;
    case EBUSY:
    // A non-blocking flock() reports a held lock this way; on Linux EAGAIN has the same value.
    case EWOULDBLOCK:
        return TtyCause::Busy;
    case ENOENT:
        return path.isEmpty() ? TtyCause::Absent : TtyCause::Gone;
    case ENODEV:
    case ENXIO:
    case EIO:
        return TtyCause::Gone;
    default:
        return TtyCause::Other;
    }
}

} // namespace

TtyFailure ttyFailure(const QString& path, int error) {
    return {path, error, causeOf(path, error)};
}

} // namespace platform
