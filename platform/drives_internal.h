#pragma once

// What the drive table lets a test see of its workings, and nothing else uses.

namespace platform {

// How many times GetLogicalDrives has read and parsed a mount table in this process.
int mountTableScans();

} // namespace platform
