#pragma once

// The serial-device calls the serial component is written against, in the shape of the classic
// COM-port interface, reached on Linux through termios. A handle is the file descriptor of the
// open device (>= 0), or -1. Every call returns false on failure and touches nothing else; none
// of them throws.

#include <cstdint>

namespace platform {

using Handle = std::int32_t;
constexpr Handle kInvalidHandle = -1;

// The device-control record: the fields and flag-word bits of the classic record.
struct Dcb {
    std::uint32_t DCBlength = sizeof(Dcb);
    std::uint32_t BaudRate = 0;
    std::uint32_t Flags = 0;
    std::uint16_t wReserved = 0;
    std::uint16_t XonLim = 0;
    std::uint16_t XoffLim = 0;
    std::uint8_t ByteSize = 8;
    std::uint8_t Parity = 0;   // NOPARITY 0, ODDPARITY 1, EVENPARITY 2, MARKPARITY 3, SPACEPARITY 4
    std::uint8_t StopBits = 0; // ONESTOPBIT 0, ONE5STOPBITS 1, TWOSTOPBITS 2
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
constexpr std::uint32_t fDtrControl = 0x30; // 0x10 DTR on, 0x20 DTR handshake
constexpr std::uint32_t fDsrSensitivity = 0x40;
constexpr std::uint32_t fTXContinueOnXoff = 0x80;
constexpr std::uint32_t fOutX = 0x100;
constexpr std::uint32_t fInX = 0x200;
constexpr std::uint32_t fErrorChar = 0x400;
constexpr std::uint32_t fNull = 0x800;
constexpr std::uint32_t fRtsControl = 0x3000; // 0x1000 RTS on, 0x2000 RTS handshake
constexpr std::uint32_t fAbortOnError = 0x4000;
} // namespace dcb

struct CommTimeouts {
    std::uint32_t ReadIntervalTimeout = 0;
    std::uint32_t ReadTotalTimeoutMultiplier = 0;
    std::uint32_t ReadTotalTimeoutConstant = 0;
    std::uint32_t WriteTotalTimeoutMultiplier = 0;
    std::uint32_t WriteTotalTimeoutConstant = 0;
};

struct ComStat {
    std::uint32_t cbInQue = 0;
    std::uint32_t cbOutQue = 0;
};

constexpr std::uint32_t PURGE_TXABORT = 0x1;
constexpr std::uint32_t PURGE_RXABORT = 0x2;
constexpr std::uint32_t PURGE_TXCLEAR = 0x4;
constexpr std::uint32_t PURGE_RXCLEAR = 0x8;

constexpr std::uint32_t SETRTS = 3;
constexpr std::uint32_t CLRRTS = 4;
constexpr std::uint32_t SETDTR = 5;
constexpr std::uint32_t CLRDTR = 6;
constexpr std::uint32_t SETBREAK = 8;
constexpr std::uint32_t CLRBREAK = 9;

// Opens the device named "\\.\COMn" (resolved through the port-name table) for reading and
// writing, exclusively. Returns the handle, or kInvalidHandle with the reason kept for
// lastOpenFailure().
Handle CreateFileW(const char16_t* deviceName);

bool SetupComm(Handle h, std::uint32_t inQueue, std::uint32_t outQueue);
bool PurgeComm(Handle h, std::uint32_t flags);
bool SetCommTimeouts(Handle h, const CommTimeouts& timeouts);
bool GetCommState(Handle h, Dcb& dcb);
bool SetCommState(Handle h, const Dcb& dcb);
bool SetCommMask(Handle h, std::uint32_t mask);
bool EscapeCommFunction(Handle h, std::uint32_t function);
bool ClearCommError(Handle h, std::uint32_t* errors, ComStat* stat);
bool ReadFile(Handle h, void* buffer, std::uint32_t size, std::uint32_t* done);
bool WriteFile(Handle h, const void* buffer, std::uint32_t size, std::uint32_t* done);
bool CloseHandle(Handle h);
void Sleep(std::uint32_t milliseconds);

} // namespace platform
