#pragma once

// Neutral line settings translated to and from the settings of a Linux tty, without a device:
// pure functions, so every bit can be checked on the computed values (a pseudo-terminal forces 8
// data bits and no parity whatever it is told).

#include "line_settings.h"
#include "port_settings.h"

#include <cstdint>

namespace platform {

// The standard speed code for `rate` (B9600 for 9600), or kBother when there is none.
std::uint32_t speedCode(std::uint32_t rate);

// The settings that put a tty into the state `port` describes, starting from `base` (the tty's
// settings before) so that flags the port settings have no say in are kept: raw mode with CLOCAL
// and CREAD, speed, data bits, parity, stop bits, RTS/CTS and XON/XOFF handshaking. Returns false
// and leaves `out` unchanged when they ask for what a tty cannot do (speed 0, data bits outside
// 5-8).
bool ttySettingsFor(const PortSettings& port, const LineSettings& base, LineSettings& out);

// What a tty set as `settings` does, in neutral terms.
PortSettings portSettingsOf(const LineSettings& settings);

} // namespace platform
