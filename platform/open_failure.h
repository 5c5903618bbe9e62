#pragma once

// Why a serial device could not be opened, and the words that tell the user what to do about it.

#include <QString>

namespace platform {

struct OpenFailure {
    QString deviceName; // as asked for, "\\.\COM3"
    QString path;       // the device it resolved to, empty when the number names no device
    int error = 0;      // errno of the call that failed
};

// The reason of the last failed CreateFileW on this thread.
const OpenFailure& lastOpenFailure();
void setLastOpenFailure(const OpenFailure& failure);

// A short text for the error box's detail: the OS reason, the device path, and a hint the user
// can act on (for example membership of the group that owns the device).
QString describeOpenFailure(const OpenFailure& failure);

} // namespace platform
