#include "Sercado.h"

#include "error.h"
#include "open_failure.h"

#include <chrono>

namespace {

constexpr std::uint32_t kQueueSize = 4096;
constexpr std::uint32_t kTimeoutMs = 100;
// Write holds back until fewer than this many bytes wait to be sent.
constexpr quint32 kWriteWindow = 64;
constexpr std::uint32_t kPurgeAll = platform::PURGE_TXABORT | platform::PURGE_RXABORT |
                                    platform::PURGE_TXCLEAR | platform::PURGE_RXCLEAR;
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
    const DeviceName name(FPort);
    const platform::Handle handle = platform::CreateFileW(name.text);
    if (handle < 0) {
        FHANDLE = platform::kInvalidHandle;
        throw platform::Error(QStringLiteral("Com Port Open Error"),
                              platform::describeOpenFailure(platform::lastOpenFailure()));
    }
    FHANDLE = handle;
    platform::SetupComm(FHANDLE, kQueueSize, kQueueSize);
    platform::PurgeComm(FHANDLE, kPurgeAll);
    platform::CommTimeouts timeouts;
    timeouts.ReadIntervalTimeout = platform::MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = kTimeoutMs;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = kTimeoutMs;
    platform::SetCommTimeouts(FHANDLE, timeouts);
    ApplyLineSettings();
    platform::SetCommMask(FHANDLE, 0);
    platform::EscapeCommFunction(FHANDLE, platform::SETDTR);
    FConnect = true;
    return 0;
}

// The results are not examined: a port that refuses a setting is still used as it is.
void TSercado::ApplyLineSettings() {
    platform::GetCommState(FHANDLE, FDCB);
    FDCB.BaudRate = FBaudRate;
    FDCB.ByteSize = static_cast<std::uint8_t>(FByteSize + 7);
    FDCB.StopBits = kStopBitsCodes[FStopBit];
    FDCB.Parity = FParityBit;
    FDCB.Flags &= kKeptFlags;
    FDCB.Flags |= platform::dcb::fBinary;
    if (FParityBit != ParityNone)
        FDCB.Flags |= platform::dcb::fParity;
    platform::SetCommState(FHANDLE, FDCB);

    FDCB.Flags |= kFlowControlFlags[FFlowControl];
    FDCB.XonLim = 128;
    FDCB.XoffLim = 128;
    FDCB.XonChar = 0x11;
    FDCB.XoffChar = 0x13;
    FDCB.EvtChar = 0;
    platform::SetCommState(FHANDLE, FDCB);
}

qint32 TSercado::Close() {
    if (FHANDLE >= 0) {
        platform::EscapeCommFunction(FHANDLE, platform::CLRDTR);
        platform::PurgeComm(FHANDLE, kPurgeAll);
        platform::CloseHandle(FHANDLE);
        FHANDLE = platform::kInvalidHandle;
    }
    FConnect = false;
    return 0;
}

bool TSercado::WaitForWriteRoom(quint32 chunk) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    for (;;) {
        std::uint32_t errors = 0;
        platform::ComStat stat;
        platform::ClearCommError(FHANDLE, &errors, &stat);
        // Unsigned on purpose: a queue already beyond the window wraps and does not hold back.
        if (kWriteWindow - stat.cbOutQue >= chunk)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

qint32 TSercado::Write(quint32 Size, const void* Buffer) {
    if (FHANDLE < 0)
        return -1;
    platform::GetCommState(FHANDLE, FDCB);
    std::uint32_t written = 0;
    if (!WaitForWriteRoom(qMin(Size, kWriteWindow)) ||
        !platform::WriteFile(FHANDLE, Buffer, Size, &written)) {
        std::uint32_t errors = 0;
        platform::ClearCommError(FHANDLE, &errors, nullptr);
        return -8;
    }
    return static_cast<qint32>(written);
}

qint32 TSercado::Read(quint32 Size, void* Buffer) {
    if (FHANDLE < 0)
        return -1;
    std::uint32_t errors = 0;
    platform::ClearCommError(FHANDLE, &errors, nullptr);
    std::uint32_t read = 0;
    if (!platform::ReadFile(FHANDLE, Buffer, Size, &read)) {
        platform::ClearCommError(FHANDLE, &errors, nullptr);
        return -9;
    }
    return static_cast<qint32>(read);
}

qint32 TSercado::InQueue(quint32 waitms) {
    if (FHANDLE < 0)
        return -1;
    std::uint32_t errors = 0;
    platform::ComStat stat;
    if (!platform::ClearCommError(FHANDLE, &errors, &stat))
        return -9;
    if (stat.cbInQue == 0 && waitms > 0 && platform::WaitCommInput(FHANDLE, waitms) &&
        !platform::ClearCommError(FHANDLE, &errors, &stat))
        return -9;
    return static_cast<qint32>(qMin<std::uint32_t>(stat.cbInQue, INT32_MAX));
}

qint32 TSercado::GetModemStatus() {
    return 0;
}

qint32 TSercado::SetModemStatus(quint16 State) {
    Q_UNUSED(State);
    return 0;
}

qint32 TSercado::SetModemBreak(quint32 waitms) {
    platform::EscapeCommFunction(FHANDLE, platform::SETBREAK);
    platform::Sleep(waitms);
    platform::EscapeCommFunction(FHANDLE, platform::CLRBREAK);
    return 0;
}

QString TSercado::GetVersion() {
    return QStringLiteral("Sercado Version 1.00");
}

QString TSercado::Error2Str(qint32 OpenErrorCode) {
    return QString(38, QLatin1Char(' ')) + QStringLiteral("Error Code = %1").arg(OpenErrorCode) +
           QStringLiteral("\r\n") + messageFor(OpenErrorCode);
}
