#pragma once

// The device-control record translated to and from the settings of a Linux tty, without a device:
// pure functions, so every bit can be checked on the computed values (a pseudo-terminal forces 8
// data bits and no parity whatever it is told).

#include "dcb.h"
#include "line_settings.h"

#include <cstdint>

namespace platform {

// The standard speed code for `rate` (B9600 for 9600), or kBother when there is none.
std::uint32_t speedCode(std::uint32_t rate);

// The settings that put a tty into the state `dcb` describes, starting from `base` (the tty's
// settings before) so that flags the record has no say in are kept: raw mode with CLOCAL and
// CREAD, speed, data bits, parity, stop bits, RTS/CTS and XON/XOFF handshaking. Returns false and
// leaves `out` unchanged when the record asks for what a tty cannot do (speed 0, data bits outside
// 5-8, an unknown parity or stop-bit code).
bool lineSettingsFor(const Dcb& dcb, const LineSettings& base, LineSettings& out);

// The record that describes a tty set as `settings`: DTR and RTS on unless RTS is the handshake
// line, no DSR handshaking (termios has none).
Dcb dcbFor(const LineSettings& settings);

// The modem lines the record's control fields ask for: DTR raised unless fDtrControl is 0 (DTR
// handshaking has no tty form, so DTR stays raised for it); RTS dropped when fRtsControl is 0,
// left to the driver under RTS handshaking (CRTSCTS), else raised.
ModemLines modemLinesFor(const Dcb& dcb);

} // namespace platform
