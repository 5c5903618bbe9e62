/*
 * Translates serial settings to termios flag words and back by computation alone, without touching
 * a device. ttySettingsFor() copies the tty's earlier settings, clears the fields it decides and
 * then ORs in what the port settings ask for; portSettingsOf() decodes the same bits. The rate
 * travels twice, as a code inside cflag and as a plain number in speed, and the two must agree.
 */
#include "termios_settings.h"

#include <termios.h>

#include <iterator>

namespace platform {

// speedCode() puts kBother into the CBAUD field, where a differing value would select a wrong
// rate; the build stops instead.
static_assert(kBother == CBAUDEX, "the kernel marks a rate in the speed fields with CBAUDEX alone");

namespace {

struct StandardSpeed {
    std::uint32_t rate;
    std::uint32_t code;
};

constexpr StandardSpeed kStandardSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// Flags that drop, change or act on received bytes. INPCK, IXON and IXOFF are among them because
// ttySettingsFor() sets them again only on request.
constexpr std::uint32_t kRawClearedIflag = IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP |
                                           INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | IUCLC |
                                           IMAXBEL;
constexpr std::uint32_t kRawClearedLflag = ECHO | ECHONL | ICANON | ISIG | IEXTEN;
// Whole fields are cleared, since ORing CS7 onto a leftover CS8 would still read as CS8. A zero
// CIBAUD makes the input rate follow the output rate.
constexpr std::uint32_t kLineCflag =
    CBAUD | CIBAUD | CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS;

bool characterBits(std::uint8_t dataBits, std::uint32_t& bits) {
    switch (dataBits) {
    case 5:
        bits = CS5;
        return true;
    case 6:
        bits = CS6;
        return true;
    case 7:
        bits = CS7;
        return true;
    case 8:
        bits = CS8;
        return true;
    default:
        return false;
    }
}

// CMSPAR makes the parity bit constant, and PARODD then picks its level: set for mark, clear for
// space.
std::uint32_t parityBits(Parity parity) {
    switch (parity) {
    case Parity::Odd:
        return PARENB | PARODD;
    case Parity::Even:
        return PARENB;
    case Parity::Mark:
        return PARENB | CMSPAR | PARODD;
    case Parity::Space:
        return PARENB | CMSPAR;
    case Parity::None:
        break;
    }
    return 0;
}

// One and a half stop bits exist only with 5 data bits, where the UART gives them for CSTOPB.
std::uint32_t stopBits(StopBits stop) {
    return stop == StopBits::One ? 0 : CSTOPB;
}

std::uint8_t dataBitsOf(std::uint32_t cflag) {
    switch (cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

Parity parityOf(std::uint32_t cflag) {
    if ((cflag & PARENB) == 0)
        return Parity::None;
    const bool odd = (cflag & PARODD) != 0;
    if ((cflag & CMSPAR) != 0)
        return odd ? Parity::Mark : Parity::Space;
    return odd ? Parity::Odd : Parity::Even;
}

} // namespace

std::uint32_t speedCode(std::uint32_t rate) {
    for (const StandardSpeed& speed : kStandardSpeeds)
        if (speed.rate == rate)
            return speed.code;
    // 250000, for example, is not in the table, so its code is kBother and the plain number must
    // carry the rate.
    return kBother;
}

bool ttySettingsFor(const PortSettings& port, const LineSettings& base, LineSettings& out) {
    std::uint32_t size = 0;
    if (port.speed == 0 || !characterBits(port.dataBits, size))
        return false;

    LineSettings settings = base;
    settings.iflag &= ~kRawClearedIflag;
    if (port.checkParity)
        settings.iflag |= INPCK;
    if (port.xonXoffOut)
        settings.iflag |= IXON;
    if (port.xonXoffIn)
        settings.iflag |= IXOFF;
    // Output processing could turn a sent line feed into CR LF.
    settings.oflag &= ~static_cast<std::uint32_t>(OPOST);
    settings.lflag &= ~kRawClearedLflag;
    settings.cflag &= ~kLineCflag;
    // For 115200 bits per second, 7 data bits, even parity and one stop bit this adds B115200, CS7
    // and PARENB. CLOCAL ignores the carrier line and CREAD turns the receiver on.
    settings.cflag |= CLOCAL | CREAD | speedCode(port.speed) | size | parityBits(port.parity) |
                      stopBits(port.stopBits);
    if (port.rtsCts)
        settings.cflag |= CRTSCTS;
    settings.startChar = port.xonChar;
    settings.stopChar = port.xoffChar;
    settings.speed = port.speed;
    out = settings;
    return true;
}

PortSettings portSettingsOf(const LineSettings& settings) {
    PortSettings port;
    port.speed = settings.speed;
    port.dataBits = dataBitsOf(settings.cflag);
    port.parity = parityOf(settings.cflag);
    port.checkParity = (settings.iflag & INPCK) != 0;
    // OneAndAHalf comes back as Two, because stopBits() maps both to CSTOPB.
    port.stopBits = (settings.cflag & CSTOPB) ? StopBits::Two : StopBits::One;
    port.rtsCts = (settings.cflag & CRTSCTS) != 0;
    port.xonXoffOut = (settings.iflag & IXON) != 0;
    port.xonXoffIn = (settings.iflag & IXOFF) != 0;
    port.xonChar = settings.startChar;
    port.xoffChar = settings.stopChar;
    return port;
}

} // namespace platform
