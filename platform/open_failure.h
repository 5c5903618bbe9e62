#pragma once

// Why a serial device could not be opened, and the words that tell the user what to do about it.

#include <QString>

namespace platform {

struct OpenFailure {
    QString deviceName; // as asked for, "\\.\COM3"
    QString path;       // the device it resolved to, empty when the number names no device
    int error = 0;      // errno of the call that failed
};

// What the user meets, from the errno and whether the number named a device at all.
enum class OpenFailureCause {
    Absent, // the COM number names no device present
    Denied, // the device's permissions keep this user out
    Busy,   // another opener holds the device exclusively
    Gone,   // the device node or the hardware behind it vanished
    Other,
};

// The reason of the last failed CreateFileW on this thread.
const OpenFailure& lastOpenFailure();
void setLastOpenFailure(const OpenFailure& failure);

// The cause that failure falls under; never fails.
OpenFailureCause openFailureCause(const OpenFailure& failure);

// A short text for the error box's detail: the device path, what went wrong and what the user can
// do about it (join the group that owns the device, close the program that holds it, plug the
// board in, keep ModemManager off a busy CDC-ACM port). Reads the device's owner, the process table
// and sysfs through environment() at the time of the call; changes nothing.
QString describeOpenFailure(const OpenFailure& failure);

} // namespace platform
