#pragma once

// One row of the benchmark's log table: what is run (RowPlan) and what was measured (RowResult),
// the row run in a child process of its own (ChildRun.h).

#include <QString>
#include <QtGlobal>

struct RowPlan {
    QString view = QStringLiteral("window"); // "window" or "plain"
    qint64 prefill = 0;                      // lines in the log before the board speaks
    int line = 80;                           // bytes per line on the wire, LF included
    qint64 rate = 11520;                     // bytes per second, 0 for as fast as it goes
    double seconds = 2;                      // how long the board speaks
    bool listening = false; // an assistive technology reads the log's events, in turns (see
                            // ListeningTurns)
    bool coloured = false;  // the board prints coloured trace lines (Feeder)
    bool logFocused = true; // the log has the focus (else nothing in its window has)

    static constexpr char kName[] = "";
    static constexpr char kForm[] = "--row";
    bool onX() const { return false; }
    int limitMs() const { return int(seconds * 1000) + 600000; }
    template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
        visit("view", self.view);
        visit("prefill", self.prefill);
        visit("line", self.line);
        visit("rate", self.rate);
        visit("seconds", self.seconds);
        visit("listen", self.listening);
        visit("colour", self.coloured);
        visit("focus", self.logFocused);
    }
};

struct RowResult {
    qint64 sent = 0;
    qint64 shown = 0;
    bool sameText = false;
    double dataSeconds = 0;
    double cpuPerSecond = 0;
    double longestTickMs = 0;
    double fillSeconds = 0;
    double memoryPerByte = 0; // resident memory added per byte logged (prefill and run)
    double rewrapMs = 0;      // following the end
    double rewrapAwayMs = 0;  // scrolled to the middle
    bool lastShownAfterRewrap = false;
    double idleCpuPerSecond = 0;
    bool listened = false;    // the row ran with an assistive technology listening as planned
    double listeningCost = 0; // CPU listening over not, minus one (ListeningTurns)

    static constexpr char kName[] = "RESULT";
    template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
        visit("sent", self.sent);
        visit("shown", self.shown);
        visit("same", self.sameText);
        visit("data", self.dataSeconds);
        visit("cpu", self.cpuPerSecond);
        visit("tick", self.longestTickMs);
        visit("fill", self.fillSeconds);
        visit("mem", self.memoryPerByte);
        visit("rewrap", self.rewrapMs);
        visit("lastshown", self.lastShownAfterRewrap);
        visit("idle", self.idleCpuPerSecond);
        visit("away", self.rewrapAwayMs);
        visit("listened", self.listened);
        visit("heard", self.listeningCost);
    }
};

// Runs one row in this process, which must have a BusyClock application. Throws
// std::runtime_error when the row's made-up machine cannot be built.
RowResult runRow(const RowPlan& plan);
