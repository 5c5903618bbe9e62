#pragma once

// The serial-device calls the serial component is written against, in the shape of the classic
// COM-port interface, reached on Linux through termios. A handle is the file descriptor of the
// open device (>= 0), or -1. Every call returns false on failure (errno says why) and touches
// nothing else; none of them throws. The layer keeps a little state per open handle (time-outs,
// the record last applied) and is meant for one thread, the program's user-interface thread.

#include <QString>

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

// The values of the two-bit fields fDtrControl and fRtsControl.
constexpr std::uint32_t DTR_CONTROL_ENABLE = 0x10;
constexpr std::uint32_t DTR_CONTROL_HANDSHAKE = 0x20;
constexpr std::uint32_t RTS_CONTROL_ENABLE = 0x1000;
constexpr std::uint32_t RTS_CONTROL_HANDSHAKE = 0x2000;
constexpr std::uint32_t RTS_CONTROL_TOGGLE = 0x3000;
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

// Bits of ClearCommError's error word.
constexpr std::uint32_t CE_RXOVER = 0x1;
constexpr std::uint32_t CE_OVERRUN = 0x2;
constexpr std::uint32_t CE_RXPARITY = 0x4;
constexpr std::uint32_t CE_FRAME = 0x8;
constexpr std::uint32_t CE_BREAK = 0x10;

constexpr std::uint32_t MAXDWORD = 0xFFFFFFFF;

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

// Records the queue sizes; the kernel's buffers are fixed.
bool SetupComm(Handle h, std::uint32_t inQueue, std::uint32_t outQueue);

// Discards what waits in the directions the PURGE_ flags name (tcflush).
bool PurgeComm(Handle h, std::uint32_t flags);

// Keeps the time-outs that ReadFile and WriteFile follow on this handle. Supported: the total
// time-outs (multiplier * size + constant, both 0 meaning no limit) and a read interval of
// MAXDWORD, which makes a read return as soon as it has any bytes. Other interval time-outs are
// ignored.
bool SetCommTimeouts(Handle h, const CommTimeouts& timeouts);

// The record last applied with SetCommState, or, before that, the one that describes the tty's
// settings when it was opened. DSR handshaking lives only in the record.
bool GetCommState(Handle h, Dcb& dcb);

// Puts the tty into raw mode with the record's speed, data bits, parity, stop bits and RTS/CTS or
// XON/XOFF handshaking, and drives DTR and RTS as fDtrControl and fRtsControl say (their failure,
// as on a pseudo-terminal, is not examined). Fails, keeping the old settings, when the record asks
// for what a tty cannot do or the driver refuses it.
bool SetCommState(Handle h, const Dcb& dcb);

// Records the mask; the layer raises no events.
bool SetCommMask(Handle h, std::uint32_t mask);

// SETDTR, CLRDTR, SETRTS, CLRRTS, SETBREAK or CLRBREAK.
bool EscapeCommFunction(Handle h, std::uint32_t function);

// The line errors (CE_ bits) since the last call, from the driver's counters where it has them
// (else 0), and, when `stat` is given, the bytes waiting to be read and to be sent. Fails when the
// device has gone (only noticed when `stat` is given).
bool ClearCommError(Handle h, std::uint32_t* errors, ComStat* stat);

// Reads up to `size` bytes under the handle's time-outs; `done` gets the count (0 when nothing
// came in time). Fails when the device has gone (hung up, unplugged) and nothing was read.
bool ReadFile(Handle h, void* buffer, std::uint32_t size, std::uint32_t* done);

// Waits up to `milliseconds` for bytes to read (or for the device to go). Returns true when there
// is something for ReadFile to report, false when the time passed or the handle is not open.
bool WaitCommInput(Handle h, std::uint32_t milliseconds);

// Writes as room appears until all `size` bytes are written or the write time-out passes; `done`
// gets the count. Fails when the device has gone and nothing was written.
bool WriteFile(Handle h, const void* buffer, std::uint32_t size, std::uint32_t* done);

// Releases the device and the handle's state.
bool CloseHandle(Handle h);

void Sleep(std::uint32_t milliseconds);

// Beyond the classic interface.

struct LineSettings;

// Opens the tty at `path` as CreateFileW does once the name is resolved. Returns the handle, or
// kInvalidHandle with errno set (EWOULDBLOCK or EBUSY while someone else holds the device); the
// open failure is not recorded.
Handle openDevicePath(const QString& path);

// The termios settings the layer computed from the record last applied on `h` (or read from the
// tty when it was opened). A pseudo-terminal forces 8 data bits and no parity whatever it is
// told, so this is where 7-bit and parity settings can be seen.
bool appliedLineSettings(Handle h, LineSettings& settings);

} // namespace platform
