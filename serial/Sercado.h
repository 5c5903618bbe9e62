#pragma once

// TSercado: the program's one way to a serial port. It opens one numbered COM port with fixed line
// settings, reads and writes raw bytes with short time-outs on the caller's thread, and reports
// every outcome as a signed result code that Error2Str turns into text:
//
//      0 done (or, for Read and Write, the byte count >= 0)
//     -1 no port is open
//     -2 a port is already open
//     -8 the write failed
//     -9 the read failed
//
// Only an Open of a device that cannot be opened raises an error (platform::Error). A port is open
// exactly when Handle() >= 0, and Connect() is true exactly then. The line settings given by the
// setters take effect at the next Open.

#include "dcb.h"

#include <QObject>
#include <QString>

#include <functional>

class TSercado : public QObject {
    Q_OBJECT
    Q_PROPERTY(quint8 Port READ Port WRITE SetPort)
    Q_PROPERTY(qint32 WaitTime READ WaitTime WRITE SetWaitTime)
    Q_PROPERTY(quint32 BaudRate READ BaudRate WRITE SetBaudRate)
    Q_PROPERTY(TParityBit ParityBits READ ParityBits WRITE SetParityBits)
    Q_PROPERTY(TByteSize ByteSize READ ByteSize WRITE SetByteSize)
    Q_PROPERTY(TStopBit StopBits READ StopBits WRITE SetStopBits)
    Q_PROPERTY(quint16 CDCVender1 READ CDCVender1 WRITE SetCDCVender1)
    Q_PROPERTY(quint16 CDCVender2 READ CDCVender2 WRITE SetCDCVender2)
    Q_PROPERTY(quint16 CDCProduct1 READ CDCProduct1 WRITE SetCDCProduct1)
    Q_PROPERTY(quint16 CDCProduct2 READ CDCProduct2 WRITE SetCDCProduct2)
    Q_PROPERTY(bool Connect READ Connect)
    Q_PROPERTY(TFlowControl FlowControls READ FlowControls WRITE SetFlowControls)
    Q_PROPERTY(TUsbNotify OnUsbDettach READ OnUsbDettach WRITE SetOnUsbDettach)
    Q_PROPERTY(TUsbNotify OnUsbAttach READ OnUsbAttach WRITE SetOnUsbAttach)
    Q_PROPERTY(QString MakerAndName READ MakerAndName STORED false)

public:
    enum TParityBit : quint8 { ParityNone, ParityOdd, ParityEven, ParityMark, ParitySpace };
    Q_ENUM(TParityBit)
    enum TByteSize : quint8 { Bit7, Bit8 };
    Q_ENUM(TByteSize)
    enum TStopBit : quint8 { Stopbit1, Stopbit2 };
    Q_ENUM(TStopBit)
    enum TFlowControl : quint8 { CtrlNone, CtrlDtrDsr, CtrlRtsCts, CtrlXonXoff };
    Q_ENUM(TFlowControl)
// X11's headers define None as a macro; the enumerator keeps its name here, and code that sees
// those headers writes TSercado::TMaker(0) for it.
#pragma push_macro("None")
#undef None
    enum TMaker : quint8 { None, Ftdi, Prolific, SlLab, Wch, USBCdc };
#pragma pop_macro("None")
    Q_ENUM(TMaker)

    // An event handler taking the object that raises the event. The component never raises its
    // USB events; the handlers are only stored.
    using TUsbNotify = std::function<void(QObject* Sender)>;

    // Fields at their defaults, Closed.
    explicit TSercado(QObject* AOwner = nullptr);
    // Closes an open port first, as Close does.
    ~TSercado() override;

    // The values the main window's design data gives its instance: WaitTime 100, BaudRate 9600,
    // no parity, 8 data bits, 1 stop bit, CDC identifiers 0, no handshaking. Port is untouched.
    void ApplyDesignValues();

    // Opens COM<Port> (the device "\\.\COM<Port>", the tty the port-name table gives that number)
    // with the line settings of the properties, read and write time-outs of 100 ms, XON/XOFF
    // characters 0x11/0x13 with limits 128, and DTR raised, after discarding what waited. Returns
    // 0, or -2 when a port is already open (nothing changes). Throws platform::Error "Com Port Open
    // Error" (detail: why, and what the user can do) when the device cannot be opened; the
    // component then stays Closed.
    qint32 Open();

    // Drops DTR, empties both directions and releases the port when one is open. Always 0.
    qint32 Close();

    // Writes all `Size` bytes once fewer than 64 bytes wait to be sent ahead of them. Returns the
    // count written (short when the line took no more within the 100 ms write time-out), -1 when
    // no port is open, or -8 when the write failed or the queue did not make room within the time-
    // out; the port stays open.
    qint32 Write(quint32 Size, const void* Buffer);

    // Reads up to `Size` bytes: at once what waits, else the first bytes to come within 100 ms.
    // Returns the count (0 when nothing came), -1 when no port is open, or -9 when the read failed,
    // as when the device hung up; the port stays open.
    qint32 Read(quint32 Size, void* Buffer);

    // The number of bytes waiting to be read; when none wait, first waits up to waitms for some.
    // -1 when no port is open, -9 when the device cannot say (it hung up). Lets a caller skip a
    // Read that would only wait out its time-out.
    qint32 InQueue(quint32 waitms = 0);
    // The most InQueue counts in the kernel: a tty's input queue has 4096 places, and the line
    // discipline keeps one of them free. A board that sent this much since the last Read was held
    // back, and more of its bytes wait in the kernel behind the queue.
    static constexpr qint32 kFullInQueue = 4095;

    // Always 0; the modem lines are not looked at.
    qint32 GetModemStatus();
    // Always 0; no effect.
    qint32 SetModemStatus(quint16 State);
    // Holds a break on the line for `waitms` milliseconds on the calling thread; always 0, also
    // when no port is open.
    qint32 SetModemBreak(quint32 waitms);

    // "Sercado Version 1.00".
    QString GetVersion();

    // Two lines: 38 spaces and "Error Code = <code>", CR LF, then the code's message ("NO Error",
    // "Already ComPort Open", ..., "Unknown Error" for codes it does not know).
    static QString Error2Str(qint32 OpenErrorCode);

    // The enumerated settings refuse a value outside their enumeration (which setProperty or a
    // cast can give) and keep the one they had: Open indexes its tables with them.
    template <typename Enum> static bool known(Enum value, Enum last) {
        return int(value) >= 0 && int(value) <= int(last);
    }

    quint8 Port() const {
        return FPort;
    }
    // Keeps the low 8 bits: 300 becomes 44.
    void SetPort(quint32 Value) {
        FPort = static_cast<quint8>(Value);
    }
    qint32 WaitTime() const {
        return FWaitTime;
    }
    void SetWaitTime(qint32 Value) {
        FWaitTime = Value;
    }
    quint32 BaudRate() const {
        return FBaudRate;
    }
    void SetBaudRate(quint32 Value) {
        FBaudRate = Value;
    }
    TParityBit ParityBits() const {
        return FParityBit;
    }
    void SetParityBits(TParityBit Value) {
        if (known(Value, ParitySpace))
            FParityBit = Value;
    }
    TByteSize ByteSize() const {
        return FByteSize;
    }
    void SetByteSize(TByteSize Value) {
        if (known(Value, Bit8))
            FByteSize = Value;
    }
    TStopBit StopBits() const {
        return FStopBit;
    }
    void SetStopBits(TStopBit Value) {
        if (known(Value, Stopbit2))
            FStopBit = Value;
    }
    quint16 CDCVender1() const {
        return FCdcVenderId1;
    }
    void SetCDCVender1(quint16 Value) {
        FCdcVenderId1 = Value;
    }
    quint16 CDCVender2() const {
        return FCdcVenderId2;
    }
    void SetCDCVender2(quint16 Value) {
        FCdcVenderId2 = Value;
    }
    quint16 CDCProduct1() const {
        return FCdcProductId1;
    }
    void SetCDCProduct1(quint16 Value) {
        FCdcProductId1 = Value;
    }
    quint16 CDCProduct2() const {
        return FCdcProductId2;
    }
    void SetCDCProduct2(quint16 Value) {
        FCdcProductId2 = Value;
    }
    bool Connect() const {
        return FConnect;
    }
    TFlowControl FlowControls() const {
        return FFlowControl;
    }
    void SetFlowControls(TFlowControl Value) {
        if (known(Value, CtrlXonXoff))
            FFlowControl = Value;
    }
    TUsbNotify OnUsbDettach() const {
        return FUsbDettach;
    }
    void SetOnUsbDettach(const TUsbNotify& Value) {
        FUsbDettach = Value;
    }
    TUsbNotify OnUsbAttach() const {
        return FUsbAttach;
    }
    void SetOnUsbAttach(const TUsbNotify& Value) {
        FUsbAttach = Value;
    }
    QString MakerAndName() const {
        return FMakerAndName;
    }

    // The descriptor of the open port's tty, -1 when Closed.
    qint32 Handle() const {
        return FHANDLE;
    }
    // The line settings last applied to, or read back from, the port.
    const serial::Dcb& CommState() const {
        return FDCB;
    }

private:
    // Reads the port's settings back into the record, puts in the properties' speed, data bits,
    // parity and stop bits and applies them; then adds the handshake bits, the XON/XOFF limits
    // and characters, and applies the record again.
    void ApplyLineSettings();
    // Puts FDCB on the port: the line settings it stands for, then DTR and RTS as it says.
    void ApplyDcb();
    // Write's wait until the 64-byte window has room for `chunk` bytes, within the write time-out.
    bool WaitForWriteRoom(quint32 chunk);

    quint8 FPort = 1;
    QString FCopyRight;
    [[maybe_unused]] quint8 FBulkPipe[16] = {};
    [[maybe_unused]] quint8 FPL2303Setting[7] = {};
    [[maybe_unused]] quint8 FCPFlowSetting[16] = {};
    [[maybe_unused]] quint8 FBulkCount = 0;
    quint32 FBaudRate = 115200;
    TByteSize FByteSize = Bit8;
    TParityBit FParityBit = ParityNone;
    TStopBit FStopBit = Stopbit1;
    TFlowControl FFlowControl = CtrlNone;
    [[maybe_unused]] TMaker FMaker = TMaker(0);
    bool FConnect = false;
    qint32 FWaitTime = 100;
    [[maybe_unused]] quint8 FWritePipeNo = 0;
    [[maybe_unused]] quint8 FReadPiPeNo = 0;
    [[maybe_unused]] quint8 FSetPiPeNo = 0;
    [[maybe_unused]] quint8 FChipType = 0;
    QString FMakerAndName;
    quint16 FCdcVenderId1 = 0;
    quint16 FCdcProductId1 = 0;
    quint16 FCdcVenderId2 = 0;
    quint16 FCdcProductId2 = 0;
    TUsbNotify FUsbAttach;
    TUsbNotify FUsbDettach;
    qint32 FHANDLE = -1;
    serial::Dcb FDCB;
};
