#pragma once

// A row of the quiet table: what the real window costs while monitoring a board that says nothing
// or a slow one, as a desktop user's machine sees it: CPU of the whole process (every thread, the
// bench's own board thread taken out) per second, and the longest time the window could not
// answer. Each run goes in a child process of its own (ChildRun.h), on the offscreen platform or
// an X display.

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
    // silent board with the find bar open on a pattern it has counted; "send", a silent board
    // after a line was sent from the focused send field, left until its caret rests; "first",
    // the time from a silent board's first byte to its line on screen, over `tries` lines.
    QString scene = QStringLiteral("monitoring");
    int tries = 20; // lines of a "first" row

    static constexpr char kName[] = "";
    static constexpr char kForm[] = "--quiet-row";
    bool onX() const { return display == QLatin1String("x"); }
    int limitMs() const { return int(seconds * 1000) + 120000; }
    template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
        visit("window", self.window);
        visit("display", self.display);
        visit("mounts", self.mounts);
        visit("line", self.line);
        visit("rate", self.rate);
        visit("seconds", self.seconds);
        visit("scene", self.scene);
        visit("tries", self.tries);
    }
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

    static constexpr char kName[] = "QUIET";
    template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
        visit("cpu", self.cpuPerSecond);
        visit("ui", self.uiCpuPerSecond);
        visit("longest", self.longestMs);
        visit("first", self.firstLongestMs);
        visit("sent", self.sent);
        visit("shown", self.shown);
        visit("same", self.sameText);
        visit("mounts", self.mountLines);
        visit("width", self.logWidth);
        visit("height", self.logHeight);
        visit("wakeups", self.wakeupsPerSecond);
        visit("firstbyte", self.firstByteMedianMs);
        visit("firstbytelongest", self.firstByteLongestMs);
    }
};

// Runs one quiet row in this process, which must have a BusyClock application on the plan's
// display. Throws std::runtime_error when the row's made-up machine cannot be built.
QuietResult runQuietRow(const QuietPlan& plan);
