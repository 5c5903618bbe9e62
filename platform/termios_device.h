#pragma once

// Line settings read from and written to an open tty, by the termios2 calls that carry any speed.

#include "termios_settings.h"

namespace platform {

// Reads the tty's current settings. Returns false (errno set) when `fd` is no tty.
bool readLineSettings(int fd, LineSettings& out);

// Applies `settings` at once, with VMIN and VTIME 0 so that reads never wait in the kernel (the
// layer does its own waiting). Returns false (errno set) when the tty refuses them; the tty then
// keeps its settings.
bool writeLineSettings(int fd, const LineSettings& settings);

} // namespace platform
