#pragma once

// The device-control record translated to and from neutral line settings, and the modem lines its
// control fields ask for: pure functions, so every field can be checked without a port.

#include "dcb.h"
#include "line_settings.h"
#include "port_settings.h"

namespace serial {

// The line settings the record describes: speed, data bits, parity and its check, stop bits,
// RTS/CTS and XON/XOFF handshaking with their characters. Returns false and leaves `out` unchanged
// for a parity or stop-bit code the record does not define.
bool portSettingsFor(const Dcb& dcb, platform::PortSettings& out);

// The record that describes a port set as `port`: DTR and RTS on unless RTS is the handshake
// line, no DSR handshaking (a tty has none).
Dcb dcbFor(const platform::PortSettings& port);

// The modem lines the record's control fields ask for: DTR raised unless fDtrControl is 0 (DTR
// handshaking has no tty form, so DTR stays raised for it); RTS dropped when fRtsControl is 0,
// left to the driver under RTS handshaking (CRTSCTS), else raised.
platform::ModemLines modemLinesFor(const Dcb& dcb);

} // namespace serial
