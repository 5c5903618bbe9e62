#pragma once

// The floors under the quiet table's rows: what ticking every 50 ms costs any Qt program here, what
// asking a silent board's questions adds, and what moving a slow board's lines into view costs any
// Qt widget here. All run with none of the window's own work, so the window's rows can be read
// against them.

struct QuietPlan;
struct QuietResult;

// A bare window of the real window's size whose 50 ms timer does nothing.
QuietResult runTickingFloor(const QuietPlan& plan);

// The same window whose 50 ms timer asks, with plain system calls, what every tick of the real
// window must ask of a silent board: whether the kernel's mount table changed (poll() for POLLPRI,
// no wait), whether device nodes came or went (read() on an inotify descriptor watching /dev) and
// how many bytes wait on the port (FIONREAD on a pseudo-terminal, once for the watch and once for
// the read).
QuietResult runAskingFloor(const QuietPlan& plan);

// A plain widget of the log's size and font in a bare window of the real window's size. Its 50 ms
// timer takes the whole lines that the plan's rate brings in a tick and scrolls the widget by the
// rows they take, and the widget paints the rows that scrolled in with the background alone: the
// least any Qt widget that shows the lines as they arrive pays here, before drawing any text.
QuietResult runPaintingFloor(const QuietPlan& plan);
