/*
 * Builds the machine in its constructor: first the mount table, unless the kernel's own is asked
 * for, then the board as ttyACM0. A null mounts_ is what marks the kernel's table from then on,
 * and unmounting the drive throws in that case.
 */
#include "BenchMachine.h"

#include <stdexcept>

namespace {

// A busy desktop's mounts past "/" and the board's drive: read-only snaps, one loop device each.
QList<MountTable::Mount> snaps(int count) {
    QList<MountTable::Mount> mounts;
    for (int i = 0; i < count; ++i)
        mounts.append({QStringLiteral("/snap/app%1/1234").arg(i), QStringLiteral("squashfs"),
                       QStringLiteral("/dev/loop%1").arg(i)});
    return mounts;
}

} // namespace

BenchMachine::BenchMachine(Mounts mounts) {
    if (mounts != Mounts::Kernel) {
        mounts_ = std::make_unique<MountTable>(MountTable::System::RootOnly);
        mounts_->mount(QStringLiteral("/media/bench/MBED"));
        // "/" and the board's drive count towards the 300, so 298 snaps are added.
        if (mounts == Mounts::Busy)
            mounts_->mountAll(snaps(kBusyMounts - 2));
        mounts_->useAsEnvironment();
    }
    board_.installAs(QStringLiteral("ttyACM0"));
}

void BenchMachine::unmountBoardDrive() {
    if (!mounts_)
        throw std::runtime_error("the kernel's mount table has no board's drive to unmount");
    mounts_->unmount(QStringLiteral("/media/bench/MBED"));
}
