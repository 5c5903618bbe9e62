#pragma once

// A row of the quiet table: what the real window costs while monitoring a board that says nothing
// or a slow one, as a desktop user's machine sees it: CPU of the whole process (every thread, the
// bench's own board thread taken out) per second, and the longest time the window could not
// answer. Each run goes in a child process of its own, on the offscreen platform or an X display,
// and its figures are carried back as "key=value" words like the log table's.

#include <QString>
#include <QtGlobal>

struct QuietPlan {
    // "window": the real window; "bare", "asking" and "floor": the floors under it
    // (QuietFloors.h), a bare window ticking, the same asking what a tick must, and a plain widget
    // scrolling the board's rows in.
    QString window = QStringLiteral("window");
    QString display = QStringLiteral("offscreen"); // "offscreen" or "x"
    QString mounts = QStringLiteral("board");      // "board", "busy" (300 lines) or "kernel"
    int line = 80;                                 // bytes per line on the wire, LF included
    qint64 rate = 0;                               // bytes per second; 0: the board is silent
    double seconds = 2;                            // how long it is measured
    // What the window is left to do: "monitoring" the board; the board "away" (its drive
    // unmounted after Start, the port closed by the watch, waiting for its return); "find", a
    // silent board with the find bar open on a pattern it has counted; "first", the time from a
    // silent board's first byte to its line on screen, over `tries` lines.
    QString scene = QStringLiteral("monitoring");
    int tries = 20; // lines of a "first" row

    QString toArgument() const;
    static QuietPlan fromArgument(const QString& text);
};

struct QuietResult {
    double cpuPerSecond = 0;       // the whole process, less the board's thread
    double uiCpuPerSecond = 0;     // the UI thread alone
    double longestMs = 0;          // the UI thread's longest busy stretch, after the first second
    double firstLongestMs = 0;     // the same in the first second, when glyphs are first drawn
    double wakeupsPerSecond = 0;   // context switches of the whole process, less the board's thread
    double firstByteMedianMs = 0;  // "first" rows: from the board's first byte to its line painted
    double firstByteLongestMs = 0; // over the row's tries
    qint64 sent = 0;
    qint64 shown = 0;
    bool sameText = false;
    int mountLines = 0; // lines of the mount table watched
    int logWidth = 0;   // the log's size on screen, in pixels
    int logHeight = 0;

    QString toLine() const;
    static bool fromLine(const QString& line, QuietResult* result);
};

// Runs one quiet row in this process, which must have a BusyClock application on the plan's
// display. Throws std::runtime_error when the row's made-up machine cannot be built.
QuietResult runQuietRow(const QuietPlan& plan);
