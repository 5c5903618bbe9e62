#pragma once

// The made-up machine one benchmark row runs on, built of the tests' own fixtures: an empty
// settings folder, a mount table with the board's drive (/media/bench/MBED), and a sysfs tree
// that shows the board as the USB serial port ttyACM0 ("mbed Serial Port"), whose device node
// leads to the board's pseudo-terminal. While it lives, the program's view of the machine
// (platform::environment()) points there instead of at the real one.
//
// The mount table is "/" and the board's drive only, or 300 mounts in all (a busy desktop: snaps,
// containers, user runtime folders), or the kernel's own table of this process, which has no
// board's drive: the window then watches "/" (drive C), always there. The bench cannot mount
// anything itself, so the kernel's table has the mounts this machine has.

#include "MountTable.h"
#include "PtyBoard.h"
#include "SettingsFolder.h"

#include <memory>

class BenchMachine {
public:
    enum class Mounts { Board, Busy, Kernel };
    static constexpr int kBusyMounts = 300;

    // Builds the machine and points the environment at it; throws std::runtime_error when a part
    // cannot be made, with the environment left as it was.
    explicit BenchMachine(Mounts mounts = Mounts::Board);

    // The board's side of its serial port.
    PtyBoard& board() { return board_; }
    // Takes the board's drive out of the machine's own mount table, as an unmount does.
    void unmountBoardDrive();

private:
    SettingsFolder settings_;
    std::unique_ptr<MountTable> mounts_; // none: the kernel's own table
    PtyBoard board_;
};
