#pragma once

// Drive letters on Linux: "/" is C; mount points under /media, /run/media and /mnt take D to Z in
// the order first seen and keep their letter for the life of the process.

#include "change_signal.h"

#include <QString>

#include <cstdint>

namespace platform {

// Bit i is set while the drive with letter 'A' + i is mounted, as the mount table at
// environment().mountinfoPath stands: bit 2 (C) while "/" is listed, and D to Z for the mount
// points strictly below /media or /run/media, or at or below /mnt. The table is read at the first
// call and again only when it has changed (or the path has), so a call on an unchanged table costs
// one poll() or stat() and no read. Mount points seen for the first time take the next free
// letters, in natural order among those new in the same reading; once Z is taken, further mount
// points get no letter and never show in the mask. An unreadable mount table gives 0 (as the
// Windows call does on failure) and leaves the letters handed out unchanged.
std::uint32_t GetLogicalDrives();

// What the kernel makes ready when the mount table GetLogicalDrives() last read changes (see
// MountWatch::signal): an event loop can sleep on it instead of calling again.
ChangeSignal logicalDrivesSignal();
// An event loop has waited on logicalDrivesSignal(): the next GetLogicalDrives() reads the table
// again, as the wait may have taken the kernel's news with it.
void logicalDrivesSignalled();

// The mount point the letter stands for ("/" for C, "/media/ann/MBED" for D, say), or an empty
// text for a letter never handed out.
QString driveMountPoint(char letter);

// Forgets every letter handed out; the next call reads the mount table afresh. For tests only.
void resetDriveTable();

} // namespace platform
