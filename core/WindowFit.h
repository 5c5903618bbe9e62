#pragma once

// How the window fits the screen it opens on. Its design is 660 x 557; on a smaller screen the log
// gives up height first, down to a few rows, and only where even the control panel is wider than
// the screen (a large scale factor on a small screen) does the serial port list give up width, so
// no control is ever cut off.

#include <QSize>

struct WindowFit {
    QSize window;      // the window's client size
    QSize minimum;     // the smallest client size it may be shrunk to
    int portListWidth; // the width of the serial port list
};

namespace window_design {
constexpr QSize kSize{660, 557};
constexpr int kPortListWidth = 433;
// The port list's room to give: the panel keeps the speed list and LogClear below it whole.
constexpr int kPortListMinimumWidth = 306;
} // namespace window_design

// The fit for a screen whose available area (less the window's frame) is `available`, for a
// window whose menu bar, panel and few rows of log need `minimumHeight`.
WindowFit fitWindow(const QSize& available, int minimumHeight);
