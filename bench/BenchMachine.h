#pragma once

// The made-up machine one benchmark row runs on, in a temporary folder of its own: an empty
// settings folder, a mount table with the board's drive (/media/bench/MBED), and a sysfs tree
// that shows the board as the USB serial port ttyACM0 ("mbed Serial Port"), whose device node
// leads to the board's pseudo-terminal. While it lives, the program's view of the machine
// (platform::environment()) points there instead of at the real one.
//
// The mount table is a file of the machine's own, as a test's fixture is, with the board's drive
// and "/" only or with 300 mounts in all (a busy desktop: snaps, containers, user runtime
// folders), or the kernel's own table of this process, which has no board's drive: the window
// then watches "/" (drive C), always there. The bench cannot mount anything itself, so the
// kernel's table has the mounts this machine has.

#include "BoardPty.h"

#include <QString>
#include <QTemporaryDir>

class BenchMachine {
public:
    enum class Mounts { Board, Busy, Kernel };
    static constexpr int kBusyMounts = 300;

    // Builds the folder and points the environment at it; throws std::runtime_error when a part
    // cannot be made, with the environment left as it was.
    explicit BenchMachine(Mounts mounts = Mounts::Board);
    // Puts back the environment; the folder goes with the object.
    ~BenchMachine();

    BenchMachine(const BenchMachine&) = delete;
    BenchMachine& operator=(const BenchMachine&) = delete;

    // The board's side of its serial port.
    BoardPty& board() { return board_; }
    // Takes the board's drive out of the machine's own mount table, as an unmount does.
    void unmountBoardDrive();

private:
    QString path(const QString& relative) const;
    void writeMountTable(Mounts mounts, bool boardDrive = true);
    void writeSysfsTree();

    QTemporaryDir dir_;
    BoardPty board_;
    Mounts mounts_;
    QString savedSysfsRoot_;
    QString savedDevRoot_;
    QString savedMountinfoPath_;
    QString savedConfigHome_;
};
