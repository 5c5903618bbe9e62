#pragma once

// The parts of a tty's state that the program sets: its termios line settings and its modem
// control lines. Plain values; the flag values are those of <termios.h> (the kernel's own).

#include <cstdint>
#include <optional>

namespace platform {

// The termios flag words and characters, and the speed in bits per second. cflag holds the speed
// code: a standard B constant, or kBother with the rate in `speed`.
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

// DTR and RTS: raised (true) or dropped; no RTS value leaves RTS to the driver's RTS/CTS
// handshake.
struct ModemLines {
    bool dtr = true;
    std::optional<bool> rts = true;
};

} // namespace platform
