#include "termios_settings.h"

#include <termios.h>

#include <iterator>

namespace platform {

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

constexpr std::uint32_t kRawClearedIflag = IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP |
                                           INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | IUCLC |
                                           IMAXBEL;
constexpr std::uint32_t kRawClearedLflag = ECHO | ECHONL | ICANON | ISIG | IEXTEN;
constexpr std::uint32_t kLineCflag =
    CBAUD | CIBAUD | CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS;

bool characterBits(std::uint8_t byteSize, std::uint32_t& bits) {
    switch (byteSize) {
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

bool parityBits(std::uint8_t parity, std::uint32_t& bits) {
    switch (parity) {
    case 0:
        bits = 0;
        return true;
    case 1:
        bits = PARENB | PARODD;
        return true;
    case 2:
        bits = PARENB;
        return true;
    case 3:
        bits = PARENB | CMSPAR | PARODD;
        return true;
    case 4:
        bits = PARENB | CMSPAR;
        return true;
    default:
        return false;
    }
}

bool stopBits(std::uint8_t stopBitsCode, std::uint32_t& bits) {
    switch (stopBitsCode) {
    case 0:
        bits = 0;
        return true;
    // One and a half stop bits exist only with 5 data bits, where the UART gives them for CSTOPB.
    case 1:
    case 2:
        bits = CSTOPB;
        return true;
    default:
        return false;
    }
}

bool asksForRtsCts(const Dcb& dcb) {
    return (dcb.Flags & dcb::fOutxCtsFlow) != 0 ||
           (dcb.Flags & dcb::fRtsControl) == dcb::rtsHandshake;
}

std::uint8_t byteSizeOf(std::uint32_t cflag) {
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

std::uint8_t parityOf(std::uint32_t cflag) {
    if ((cflag & PARENB) == 0)
        return 0;
    const bool odd = (cflag & PARODD) != 0;
    if ((cflag & CMSPAR) != 0)
        return odd ? 3 : 4;
    return odd ? 1 : 2;
}

} // namespace

std::uint32_t speedCode(std::uint32_t rate) {
    for (const StandardSpeed& speed : kStandardSpeeds)
        if (speed.rate == rate)
            return speed.code;
    return kBother;
}

bool lineSettingsFor(const Dcb& dcb, const LineSettings& base, LineSettings& out) {
    std::uint32_t size = 0;
    std::uint32_t parity = 0;
    std::uint32_t stop = 0;
    if (dcb.BaudRate == 0 || !characterBits(dcb.ByteSize, size) ||
        !parityBits(dcb.Parity, parity) || !stopBits(dcb.StopBits, stop))
        return false;

    LineSettings settings = base;
    settings.iflag &= ~kRawClearedIflag;
    if (dcb.Flags & dcb::fParity)
        settings.iflag |= INPCK;
    if (dcb.Flags & dcb::fOutX)
        settings.iflag |= IXON;
    if (dcb.Flags & dcb::fInX)
        settings.iflag |= IXOFF;
    settings.oflag &= ~static_cast<std::uint32_t>(OPOST);
    settings.lflag &= ~kRawClearedLflag;
    settings.cflag &= ~kLineCflag;
    settings.cflag |= CLOCAL | CREAD | speedCode(dcb.BaudRate) | size | parity | stop;
    if (asksForRtsCts(dcb))
        settings.cflag |= CRTSCTS;
    settings.startChar = static_cast<std::uint8_t>(dcb.XonChar);
    settings.stopChar = static_cast<std::uint8_t>(dcb.XoffChar);
    settings.speed = dcb.BaudRate;
    out = settings;
    return true;
}

Dcb dcbFor(const LineSettings& settings) {
    Dcb dcb;
    dcb.BaudRate = settings.speed;
    dcb.ByteSize = byteSizeOf(settings.cflag);
    dcb.Parity = parityOf(settings.cflag);
    dcb.StopBits = (settings.cflag & CSTOPB) ? 2 : 0;
    dcb.Flags = dcb::fBinary | dcb::dtrOn;
    if (settings.iflag & INPCK)
        dcb.Flags |= dcb::fParity;
    if (settings.iflag & IXON)
        dcb.Flags |= dcb::fOutX;
    if (settings.iflag & IXOFF)
        dcb.Flags |= dcb::fInX;
    dcb.Flags |= (settings.cflag & CRTSCTS) ? (dcb::fOutxCtsFlow | dcb::rtsHandshake) : dcb::rtsOn;
    dcb.XonChar = static_cast<char>(settings.startChar);
    dcb.XoffChar = static_cast<char>(settings.stopChar);
    return dcb;
}

ModemLines modemLinesFor(const Dcb& dcb) {
    ModemLines lines;
    lines.dtr = (dcb.Flags & dcb::fDtrControl) != 0;
    const std::uint32_t rts = dcb.Flags & dcb::fRtsControl;
    if (rts == dcb::rtsHandshake)
        lines.rts.reset();
    else
        lines.rts = rts != 0;
    return lines;
}

} // namespace platform
