#pragma once

// Drive letters on Linux: "/" is C; mount points under /media, /run/media and /mnt take D to Z in
// the order first seen and keep their letter for the life of the process.

#include <QString>

#include <cstdint>

namespace platform {

// Bit i is set while the drive with letter 'A' + i is mounted, read afresh from
// environment().mountinfoPath on every call.
std::uint32_t GetLogicalDrives();

// The mount point the letter stands for, or an empty text for a letter never handed out.
QString driveMountPoint(char letter);

// Forgets every letter handed out. For tests only.
void resetDriveTable();

} // namespace platform
