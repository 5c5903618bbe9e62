#pragma once

// A board on the end of a pseudo-terminal: the test holds the master side and plays the board,
// the program opens the slave side as its serial port. Made visible to the program's port list
// and to Open by a small sysfs tree whose dev node links to the slave.
//
//     PtyBoard board;
//     board.installAs("ttyACM0", "mbed Serial Port"); // COM1 in a fresh port-name table
//     ... the program opens COM1 ...
//     board.send("ok\r\n");
//     QByteArray written = board.receive(1000);       // what the program wrote, waited for
//     board.unplug();                                 // hung up and gone from sysfs
//     board.plugInAs("ttyACM1");                      // back under a new name, same identity
//
// Every wait has a time limit. Failures of the fixture itself go to fixtureFailed(): a test
// failure in a test, an exception in the bench.

#include "SysfsTree.h"

#include <QByteArray>
#include <QString>

#include <memory>

class PtyBoard {
public:
    // A new master/slave pair, the slave in raw mode (no echo, no line editing) so bytes pass
    // unchanged even before the program sets the line up.
    PtyBoard();
    // Closes the pair; puts back the environment that installAs() replaced.
    ~PtyBoard();

    PtyBoard(const PtyBoard&) = delete;
    PtyBoard& operator=(const PtyBoard&) = delete;

    // The slave's path, "/dev/pts/5"; empty after hangUp().
    QString slavePath() const { return slavePath_; }
    // The master descriptor, -1 after hangUp().
    int masterFd() const { return master_; }

    // Puts the board into a sysfs tree of its own as the cdc-acm tty `kernelName` with the USB
    // interface string `interfaceString`, links tree's dev/`kernelName` to the slave, and points
    // platform::environment() at the tree with an empty port-name table.
    void installAs(const QString& kernelName,
                   const QString& interfaceString = QStringLiteral("mbed Serial Port"));
    // The same in a tree the test holds (several boards in one tree); the environment is left
    // to the test (tree.useAsEnvironment()).
    void installInto(SysfsTree& tree, const QString& kernelName,
                     const QString& interfaceString = QStringLiteral("mbed Serial Port"));
    // The tree the board is in; only after installAs() or installInto().
    SysfsTree& tree() { return *tree_; }
    // The board's USB identity fields (vendor, product, serial, interface) as put in sysfs.
    const SysfsTree::Usb& usb() const { return usb_; }
    // dev/<kernelName> in the tree, the path the program opens; empty before install.
    QString devicePath() const;

    // Writes `bytes` as the board, within `timeoutMs`, and waits (in the same time) until they are
    // in the program's input queue, so that a read right after finds them. Returns false when not
    // all could be written. For a program that reads meanwhile (another thread) use sendNoWait():
    // this wait would then last the whole time-out.
    bool send(const QByteArray& bytes, int timeoutMs = 1000);
    // Writes `bytes` as the board within `timeoutMs`; the kernel delivers them a moment later.
    // Returns false when not all could be written.
    bool sendNoWait(const QByteArray& bytes, int timeoutMs = 1000);
    // The bytes waiting in the program's input queue, -1 after hangUp().
    int waitingAtProgram() const;
    // What the program wrote: waits up to `timeoutMs` until at least `atLeast` bytes came, then
    // takes what else is already there. Returns what came, possibly less than asked for.
    QByteArray receive(int timeoutMs = 1000, int atLeast = 1);

    // Closes the master side: the kernel hangs up the slave, as it does when a USB board is
    // unplugged while open (reads give 0, ioctls EIO, the device node goes away). The board's node
    // in the tree then leads nowhere, so nothing opens another process's pseudo-terminal by it.
    void hangUp();
    // hangUp() and the tty's entry taken out of sysfs and the dev folder.
    void unplug();
    // After unplug() (done first if needed): a fresh pair, shown in the same tree as `kernelName`
    // with the same USB identity, as a board plugged back in before the program closed its old
    // port.
    void plugInAs(const QString& kernelName);

private:
    void openPair();
    void addToTree(const QString& kernelName);

    int master_ = -1;
    int heldSlave_ = -1; // keeps the slave's settings and queue alive between the program's opens
    QString slavePath_;
    QString kernelName_;
    QString interfaceString_;
    SysfsTree::Usb usb_;
    std::unique_ptr<SysfsTree> ownTree_;
    SysfsTree* tree_ = nullptr;
};
