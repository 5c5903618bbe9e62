#pragma once

// The device-control record translated to and from the line settings of a Linux tty, without a
// device: the flag words and characters of termios, and the speed in bits per second. The flag
// values are those of <termios.h> (the kernel's own), so the record can be checked bit by bit.

#include "comm.h"

#include <cstdint>

namespace platform {

// The parts of a tty's termios the layer sets. cflag holds the speed code: a standard B constant,
// or kBother with the rate in `speed`.
struct LineSettings {
    std::uint32_t iflag = 0;
    std::uint32_t oflag = 0;
    std::uint32_t cflag = 0;
    std::uint32_t lflag = 0;
    std::uint8_t startChar = 0; // VSTART
    std::uint8_t stopChar = 0;  // VSTOP
    std::uint32_t speed = 0;    // bits per second, in and out
};

// The kernel's speed code for "the rate is in the speed fields" (termios2).
constexpr std::uint32_t kBother = 0010000;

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

} // namespace platform
