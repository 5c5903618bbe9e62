#pragma once

// The made-up machine one benchmark row runs on, in a temporary folder of its own: an empty
// settings folder, a mount table with the board's drive (/media/bench/MBED), and a sysfs tree
// that shows the board as the USB serial port ttyACM0 ("mbed Serial Port"), whose device node
// leads to the board's pseudo-terminal. While it lives, the program's view of the machine
// (platform::environment()) points there instead of at the real one.

#include "BoardPty.h"

#include <QString>
#include <QTemporaryDir>

class BenchMachine {
public:
    // Builds the folder and points the environment at it; throws std::runtime_error when a part
    // cannot be made, with the environment left as it was.
    BenchMachine();
    // Puts back the environment; the folder goes with the object.
    ~BenchMachine();

    BenchMachine(const BenchMachine&) = delete;
    BenchMachine& operator=(const BenchMachine&) = delete;

    // The board's side of its serial port.
    BoardPty& board() { return board_; }

private:
    QString path(const QString& relative) const;
    void writeMountTable();
    void writeSysfsTree();

    QTemporaryDir dir_;
    BoardPty board_;
    QString savedSysfsRoot_;
    QString savedDevRoot_;
    QString savedMountinfoPath_;
    QString savedConfigHome_;
};
