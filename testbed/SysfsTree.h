#pragma once

// A small sysfs tree in a temporary folder, shaped like the kernel's: /sys/class/tty/<name> is a
// link into /sys/devices/..., and each tty's `device` link leads to the USB interface, the
// usb-serial port or the UART port folder. Beside it, a dev folder where tests put device nodes
// (usually links to a pseudo-terminal's slave).
//
//     SysfsTree tree;
//     tree.addUsbAcm("ttyACM0", {"0d28", "0204", "0240000034544e45", "01", "mbed Serial Port"});
//     tree.linkDevice("ttyACM0", pty.slavePath());
//     tree.useAsEnvironment(); // sysfsRoot and devRoot point here, the port-name table is empty

#include "serial_ports.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class SysfsTree {
public:
    // A USB serial function. Empty texts leave their file out, as the kernel does for strings a
    // device does not report.
    struct Usb {
        QString vendor = QStringLiteral("0d28");
        QString product = QStringLiteral("0204");
        QString serial;
        QString interfaceNumber = QStringLiteral("01");
        QString interfaceString;
        QString productString;
        // The USB device folder ("1-2", "3-1.4"); empty takes the next free "1-<n>". Two calls
        // with the same port make two interfaces of one device.
        QString usbPort;
    };

    // The tree in a temporary folder of its own.
    SysfsTree();
    // The tree in `baseDir`/sys and `baseDir`/dev.
    explicit SysfsTree(const QString& baseDir);
    // Puts back what useAsEnvironment() replaced and empties the port-name table.
    ~SysfsTree();

    SysfsTree(const SysfsTree&) = delete;
    SysfsTree& operator=(const SysfsTree&) = delete;

    QString root() const { return root_; }
    QString devRoot() const { return devRoot_; }

    // A cdc-acm tty (ttyACM*): `device` is the USB interface folder.
    void addUsbAcm(const QString& kernelName, const Usb& usb);
    // A usb-serial tty (ttyUSB*): `device` is a port folder below the USB interface folder.
    void addUsbSerial(const QString& kernelName, const Usb& usb);
    // An 8250-family UART; `type` 0 is a slot the kernel registered without hardware.
    void addPlatformUart(const QString& kernelName, int type);
    // A tty without hardware and without `device` link (tty0, console, ptmx).
    void addVirtual(const QString& kernelName);
    // Takes the tty out of the class folder and the device tree, as unplugging does.
    void remove(const QString& kernelName);

    // Makes devRoot/kernelName a link to `targetPath` (a pseudo-terminal's slave, say).
    void linkDevice(const QString& kernelName, const QString& targetPath);
    // Makes devRoot/kernelName a dangling link into this tree's own folder, where nothing is ever
    // created: the node of a hung-up device, which opens as "no such file" at its own path. Never
    // left pointing at a freed /dev/pts/N, which the kernel hands to the next process that asks.
    void linkDeviceToNothing(const QString& kernelName);

    // Points environment().sysfsRoot and devRoot at this tree, drops any made-up port list
    // (environment().serialPorts) and empties the port-name table.
    void useAsEnvironment();

private:
    void addTty(const QString& kernelName, const QString& parentFolder,
                const QString& deviceLinkTarget);
    QString usbInterface(const Usb& usb);

    std::unique_ptr<QTemporaryDir> ownDir_;
    QString root_;
    QString devRoot_;
    int nextUsbPort_ = 1;
    int nextUartLine_ = 0;
    bool installed_ = false;
    QString savedSysfsRoot_;
    QString savedDevRoot_;
    std::function<QList<platform::SerialPortInfo>()> savedSerialPorts_;
};
