#pragma once

// A serial line's settings in no system's terms: what the program asks of a port, and what a port
// says it is set to. termios_settings.h puts them on a Linux tty and reads them back from one.

#include <cstdint>

namespace platform {

enum class Parity : std::uint8_t { None, Odd, Even, Mark, Space };

// One and a half stop bits exist only with 5 data bits.
enum class StopBits : std::uint8_t { One, OneAndAHalf, Two };

struct PortSettings {
    std::uint32_t speed = 0; // bits per second, in and out
    std::uint8_t dataBits = 8;
    Parity parity = Parity::None;
    bool checkParity = false; // received bytes are checked against the parity bit
    StopBits stopBits = StopBits::One;
    bool rtsCts = false;     // output waits for CTS; RTS says whether there is room to receive
    bool xonXoffOut = false; // output pauses at XOFF and goes on at XON
    bool xonXoffIn = false;  // XOFF and XON are sent as the receive queue fills and empties
    std::uint8_t xonChar = 0;
    std::uint8_t xoffChar = 0;
};

} // namespace platform
