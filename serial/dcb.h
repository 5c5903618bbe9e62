#pragma once

// The device-control record: the line settings of a serial port as the serial component keeps
// them, with the fields and flag-word bits of the classic record. dcb_settings.h translates it to
// the neutral line settings a port is set with.

#include <cstdint>

namespace serial {

struct Dcb {
    std::uint32_t DCBlength = sizeof(Dcb);
    std::uint32_t BaudRate = 0;
    std::uint32_t Flags = 0;
    std::uint16_t wReserved = 0;
    std::uint16_t XonLim = 0;
    std::uint16_t XoffLim = 0;
    std::uint8_t ByteSize = 8;
    std::uint8_t Parity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint8_t StopBits = 0; // 0 one, 1 one and a half, 2 two
    char XonChar = 0;
    char XoffChar = 0;
    char ErrorChar = 0;
    char EofChar = 0;
    char EvtChar = 0;
    std::uint16_t wReserved1 = 0;
};

namespace dcb {
constexpr std::uint32_t fBinary = 0x1;
constexpr std::uint32_t fParity = 0x2;
constexpr std::uint32_t fOutxCtsFlow = 0x4;
constexpr std::uint32_t fOutxDsrFlow = 0x8;
constexpr std::uint32_t fDtrControl = 0x30;
constexpr std::uint32_t fDsrSensitivity = 0x40;
constexpr std::uint32_t fTXContinueOnXoff = 0x80;
constexpr std::uint32_t fOutX = 0x100;
constexpr std::uint32_t fInX = 0x200;
constexpr std::uint32_t fErrorChar = 0x400;
constexpr std::uint32_t fNull = 0x800;
constexpr std::uint32_t fRtsControl = 0x3000;
constexpr std::uint32_t fAbortOnError = 0x4000;

// The values of the two-bit fields fDtrControl and fRtsControl (0: the line dropped).
constexpr std::uint32_t dtrOn = 0x10;
constexpr std::uint32_t dtrHandshake = 0x20;
constexpr std::uint32_t rtsOn = 0x1000;
constexpr std::uint32_t rtsHandshake = 0x2000;
constexpr std::uint32_t rtsToggle = 0x3000;
} // namespace dcb

} // namespace serial
