#pragma once

// ModemManager opens every new CDC-ACM port to probe it for a modem, which can hold the port or
// garble the first bytes of a board. These helpers tell whether it runs and how to keep it away.

#include <QString>

namespace platform {

// True when a process whose command name is "ModemManager" is listed under procRoot.
bool modemManagerRunning(const QString& procRoot);

// The USB vendor id (four hex digits, as sysfs writes it) of the device behind the tty kernelName
// ("ttyACM0") under sysfsRoot; empty when sysfs does not tell it.
QString usbVendorId(const QString& sysfsRoot, const QString& kernelName);

// The udev rule line that tells ModemManager to leave every device of vendorId alone.
QString modemManagerIgnoreRule(const QString& vendorId);

} // namespace platform
