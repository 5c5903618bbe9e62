#include "Sercado.h"

#include "dcb_settings.h"
#include "error.h"
#include "open_failure.h"
#include "serial_ports.h"
#include "termios_settings.h"
#include "tty.h"

#include <chrono>
#include <climits>
#include <thread>

namespace {

// The read and write time-out: a read returns what waits, else waits this long for the first
// bytes; a write waits this long for room.
constexpr int kTimeoutMs = 100;
// Write holds back until fewer than this many bytes wait to be sent.
constexpr quint32 kWriteWindow = 64;
// Clears every control flag from fBinary up to and including fRtsControl.
constexpr std::uint32_t kKeptFlags = 0xFEC0C000;
constexpr std::uint32_t kFlowControlFlags[] = {0x1010, 0x1028, 0x2014, 0x1310};
constexpr std::uint8_t kStopBitsCodes[] = {0, 2};

// "\\.\COM<port>" in a zero-filled buffer of 33 wide characters.
struct DeviceName {
    char16_t text[33] = {};
    explicit DeviceName(quint8 port) {
        const QString name = QStringLiteral("\\\\.\\COM%1").arg(port);
        for (qsizetype i = 0; i < name.size(); ++i)
            text[i] = name.at(i).unicode();
    }
    QString toString() const { return QString::fromUtf16(text); }
};

QString messageFor(qint32 code) {
    switch (code) {
    case 0:
        return QStringLiteral("NO Error");
    case -2:
        return QStringLiteral("Already ComPort Open");
    case -3:
        return QStringLiteral("Please Device Connect");
    case -4:
    case -5:
    case -6:
        return QStringLiteral("Can not Open Device");
    case -8:
        return QStringLiteral("Write Buffer Error");
    case -9:
        return QStringLiteral("Read Buffer Error");
    default:
        return QStringLiteral("Unknown Error");
    }
}

} // namespace

TSercado::TSercado(QObject* AOwner)
    : QObject(AOwner), FCopyRight(QStringLiteral(
                           "Sercado serial port component, Copyright (C) the Vantiro authors")) {}

TSercado::~TSercado() {
    Close();
}

void TSercado::ApplyDesignValues() {
    SetWaitTime(100);
    SetBaudRate(9600);
    SetParityBits(ParityNone);
    SetByteSize(Bit8);
    SetStopBits(Stopbit1);
    SetCDCVender1(0);
    SetCDCVender2(0);
    SetCDCProduct1(0);
    SetCDCProduct2(0);
    SetFlowControls(CtrlNone);
}

qint32 TSercado::Open() {
    if (FHANDLE >= 0)
        return -2;
    // The name is what the port is called in an error's detail; the port-name table is asked for
    // the number itself.
    const DeviceName name(FPort);
    const platform::TtyResult<int> opened = platform::openTty(platform::devicePathForPort(FPort));
    if (!opened)
        throw platform::Error(QStringLiteral("Com Port Open Error"),
                              platform::describeOpenFailure(name.toString(), opened.failure()));
    FHANDLE = opened.value();
    // A tty's queues have sizes fixed by the kernel: none to set (4096 each), only emptying.
    platform::discardTty(FHANDLE);
    // The time-outs are no setting of a tty: Read and Write hand kTimeoutMs to every transfer.
    ApplyLineSettings();
    // A tty raises no events, so there is no event mask to clear.
    platform::setDtr(FHANDLE, true);
    FConnect = true;
    return 0;
}

// The results are not examined: a port that refuses a setting is still used as it is.
void TSercado::ApplyLineSettings() {
    if (const auto now = platform::readLineSettings(FHANDLE))
        FDCB = serial::dcbFor(platform::portSettingsOf(now.value()));
    FDCB.BaudRate = FBaudRate;
    FDCB.ByteSize = static_cast<std::uint8_t>(FByteSize + 7);
    FDCB.StopBits = kStopBitsCodes[FStopBit];
    FDCB.Parity = FParityBit;
    FDCB.Flags &= kKeptFlags;
    FDCB.Flags |= serial::dcb::fBinary;
    if (FParityBit != ParityNone)
        FDCB.Flags |= serial::dcb::fParity;
    ApplyDcb();

    FDCB.Flags |= kFlowControlFlags[FFlowControl];
    FDCB.XonLim = 128;
    FDCB.XoffLim = 128;
    FDCB.XonChar = 0x11;
    FDCB.XoffChar = 0x13;
    FDCB.EvtChar = 0;
    ApplyDcb();
}

// A record the tty cannot follow leaves its settings and modem lines as they were.
void TSercado::ApplyDcb() {
    const auto now = platform::readLineSettings(FHANDLE);
    platform::PortSettings port;
    platform::LineSettings settings;
    if (!now || !serial::portSettingsFor(FDCB, port) ||
        !platform::ttySettingsFor(port, now.value(), settings) ||
        !platform::applyLineSettings(FHANDLE, settings))
        return;
    const platform::ModemLines lines = serial::modemLinesFor(FDCB);
    platform::setDtr(FHANDLE, lines.dtr);
    if (lines.rts)
        platform::setRts(FHANDLE, *lines.rts);
}

qint32 TSercado::Close() {
    if (FHANDLE >= 0) {
        platform::setDtr(FHANDLE, false);
        platform::discardTty(FHANDLE);
        platform::closeTty(FHANDLE);
        FHANDLE = -1;
    }
    FConnect = false;
    return 0;
}

bool TSercado::WaitForWriteRoom(quint32 chunk) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    for (;;) {
        // A tty that cannot tell counts as empty; the write then meets what is wrong with it.
        const auto queued = static_cast<quint32>(platform::bytesToSend(FHANDLE).value());
        // Unsigned on purpose: a queue already beyond the window wraps and does not hold back.
        if (kWriteWindow - queued >= chunk)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

// A tty has no error state that stops its transfers, so Read and Write leave none to clear.
qint32 TSercado::Write(quint32 Size, const void* Buffer) {
    if (FHANDLE < 0)
        return -1;
    // Nothing to read back into FDCB: it holds what was last applied, and a tty keeps no more of
    // it than its termios settings.
    if (!WaitForWriteRoom(qMin(Size, kWriteWindow)))
        return -8;
    const platform::TtyResult<std::size_t> written =
        platform::writeTty(FHANDLE, Buffer, Size, kTimeoutMs);
    if (!written)
        return -8;
    return static_cast<qint32>(written.value());
}

qint32 TSercado::Read(quint32 Size, void* Buffer) {
    if (FHANDLE < 0)
        return -1;
    const platform::TtyResult<std::size_t> read =
        platform::readTty(FHANDLE, Buffer, Size, kTimeoutMs);
    if (!read)
        return -9;
    return static_cast<qint32>(read.value());
}

qint32 TSercado::InQueue(quint32 waitms) {
    if (FHANDLE < 0)
        return -1;
    platform::TtyResult<std::size_t> waiting = platform::bytesWaiting(FHANDLE);
    if (waiting && waiting.value() == 0 && waitms > 0 &&
        platform::waitReadable(FHANDLE, static_cast<int>(qMin<quint32>(waitms, INT_MAX))).value())
        waiting = platform::bytesWaiting(FHANDLE);
    if (!waiting)
        return -9;
    return static_cast<qint32>(qMin<std::size_t>(waiting.value(), INT32_MAX));
}

qint32 TSercado::GetModemStatus() {
    return 0;
}

qint32 TSercado::SetModemStatus(quint16 State) {
    Q_UNUSED(State);
    return 0;
}

qint32 TSercado::SetModemBreak(quint32 waitms) {
    platform::setBreak(FHANDLE, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(waitms));
    platform::setBreak(FHANDLE, false);
    return 0;
}

QString TSercado::GetVersion() {
    return QStringLiteral("Sercado Version 1.00");
}

QString TSercado::Error2Str(qint32 OpenErrorCode) {
    return QString(38, QLatin1Char(' ')) + QStringLiteral("Error Code = %1").arg(OpenErrorCode) +
           QStringLiteral("\r\n") + messageFor(OpenErrorCode);
}
