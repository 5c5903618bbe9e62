#pragma once

// The words that tell the user why a serial device could not be opened and what to do about it.

#include "tty_failure.h"

#include <QString>

namespace platform {

// A short text for the error box's detail: the device path, what went wrong and what the user can
// do about it (join the group that owns the device, close the program that holds it, plug the
// board in, keep ModemManager off a busy CDC-ACM port). `portName` ("\\.\COM3") names the port
// when there was no device to open. Reads the device's owner, the process table and sysfs through
// environment() at the time of the call; changes nothing.
QString describeOpenFailure(const QString& portName, const TtyFailure& failure);

} // namespace platform
