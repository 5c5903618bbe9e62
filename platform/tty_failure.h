#pragma once

// How a call of the tty module fails, and the result type that every call of it returns. The
// errno of the failed call becomes what it means for the user in one place, ttyFailure().

#include <QString>

#include <optional>
#include <utility>

namespace platform {

// What a failure means for the user.
enum class TtyCause {
    Absent, // there was no device to open: the port names none
    Denied, // the device's permissions keep this user out
    Busy,   // another opener holds the device exclusively
    Gone,   // the device node or the hardware behind it vanished, or the tty hung up
    Other,
};

struct TtyFailure {
    QString path;  // the device; empty when there was none to open or the descriptor is unknown
    int error = 0; // errno of the call that failed
    TtyCause cause = TtyCause::Other;
};

// The failure of a call on `path` that left `error` in errno: ENOENT without a path is Absent,
// EACCES/EPERM Denied, EBUSY/EWOULDBLOCK Busy, ENOENT/ENODEV/ENXIO/EIO Gone, anything else Other.
// Never fails.
TtyFailure ttyFailure(const QString& path, int error);

// What a call with nothing to return gives on success.
struct Done {};

// A call's value, or why it failed.
template <typename T> class TtyResult {
public:
    TtyResult(T value) : value_(std::move(value)) {}
    TtyResult(TtyFailure failure, T valueAfterFailure = T{})
        : value_(std::move(valueAfterFailure)), failure_(std::move(failure)) {}

    explicit operator bool() const { return !failure_; }
    // The value; after a failure the one the call gives for it (T's default, 0 or false, unless
    // its contract says otherwise), for callers that go on regardless.
    const T& value() const { return value_; }
    // Why the call failed; only after a failure (else throws std::bad_optional_access).
    const TtyFailure& failure() const { return failure_.value(); }

private:
    T value_{};
    std::optional<TtyFailure> failure_;
};

} // namespace platform
