/*
 * Translates between the record and the neutral line settings field by field, keeping no state.
 * Parity and stop bits go through one pair of code lists in both directions, so the numbers cannot
 * drift apart. The modem lines are worked out separately, from the DTR and RTS fields alone.
 */
#include "dcb_settings.h"

#include <algorithm>
#include <cstddef>

namespace serial {

using platform::Parity;
using platform::PortSettings;
using platform::StopBits;

namespace {

// The record's codes are the places in these lists.
constexpr Parity kParityCodes[] = {Parity::None, Parity::Odd, Parity::Even, Parity::Mark,
                                   Parity::Space};
constexpr StopBits kStopBitsCodes[] = {StopBits::One, StopBits::OneAndAHalf, StopBits::Two};

template <typename T, std::size_t N>
bool valueOf(const T (&codes)[N], std::uint8_t code, T& value) {
    // Checked before indexing: with three stop-bit codes, 2 gives Two and 3 is refused with
    // `value` untouched.
    if (code >= N)
        return false;
    value = codes[code];
    return true;
}

// The place found is the code, so Parity::Even gives 2; a value not in the list would give N,
// which valueOf() refuses.
template <typename T, std::size_t N> std::uint8_t codeOf(const T (&codes)[N], T value) {
    return static_cast<std::uint8_t>(std::find(codes, codes + N, value) - codes);
}

// Either half is enough. The RTS field is compared whole because rtsToggle (0x3000) contains the
// handshake bit too.
bool asksForRtsCts(const Dcb& dcb) {
    return (dcb.Flags & dcb::fOutxCtsFlow) != 0 ||
           (dcb.Flags & dcb::fRtsControl) == dcb::rtsHandshake;
}

} // namespace

bool portSettingsFor(const Dcb& dcb, PortSettings& out) {
    // Filled locally, since parity may already be stored when the stop-bit code is refused.
    PortSettings port;
    if (!valueOf(kParityCodes, dcb.Parity, port.parity) ||
        !valueOf(kStopBitsCodes, dcb.StopBits, port.stopBits))
        return false;
    port.speed = dcb.BaudRate;
    port.dataBits = dcb.ByteSize;
    port.checkParity = (dcb.Flags & dcb::fParity) != 0;
    port.rtsCts = asksForRtsCts(dcb);
    port.xonXoffOut = (dcb.Flags & dcb::fOutX) != 0;
    port.xonXoffIn = (dcb.Flags & dcb::fInX) != 0;
    port.xonChar = static_cast<std::uint8_t>(dcb.XonChar);
    port.xoffChar = static_cast<std::uint8_t>(dcb.XoffChar);
    out = port;
    return true;
}

Dcb dcbFor(const PortSettings& port) {
    Dcb dcb;
    dcb.BaudRate = port.speed;
    dcb.ByteSize = port.dataBits;
    dcb.Parity = codeOf(kParityCodes, port.parity);
    dcb.StopBits = codeOf(kStopBitsCodes, port.stopBits);
    dcb.Flags = dcb::fBinary | dcb::dtrOn;
    if (port.checkParity)
        dcb.Flags |= dcb::fParity;
    if (port.xonXoffOut)
        dcb.Flags |= dcb::fOutX;
    if (port.xonXoffIn)
        dcb.Flags |= dcb::fInX;
    // Without other options the flags come to 0x2015 with RTS/CTS and to 0x1011 without.
    dcb.Flags |= port.rtsCts ? (dcb::fOutxCtsFlow | dcb::rtsHandshake) : dcb::rtsOn;
    dcb.XonChar = static_cast<char>(port.xonChar);
    dcb.XoffChar = static_cast<char>(port.xoffChar);
    return dcb;
}

platform::ModemLines modemLinesFor(const Dcb& dcb) {
    platform::ModemLines lines;
    lines.dtr = (dcb.Flags & dcb::fDtrControl) != 0;
    const std::uint32_t rts = dcb.Flags & dcb::fRtsControl;
    // Left empty rather than false, which would mean dropped; rtsToggle takes the other branch and
    // counts as raised.
    if (rts == dcb::rtsHandshake)
        lines.rts.reset();
    else
        lines.rts = rts != 0;
    return lines;
}

} // namespace serial
