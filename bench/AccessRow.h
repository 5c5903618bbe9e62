#pragma once

// The log's accessible text on a long log: how long the first question takes (it counts every
// line in), then the character count and 4 KiB ranges at the start, the middle and the end, the
// worst of many asks each, as a screen reader's "read all" or find asks them.

#include <QString>
#include <QtGlobal>

struct AccessPlan {
    qint64 lines = 0; // lines of 80 bytes in the log

    static constexpr char kName[] = "";
    template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
        visit("access", self.lines);
    }
};

struct AccessResult {
    double firstMs = 0; // the first count, which builds the index
    double countMs = 0; // the worst count after it
    double startMs = 0; // the worst 4 KiB range at the start, the middle, the end
    double middleMs = 0;
    double endMs = 0;
    bool sameText = false; // the ranges are the log's text

    static constexpr char kName[] = "ACCESS";
    template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
        visit("first", self.firstMs);
        visit("count", self.countMs);
        visit("start", self.startMs);
        visit("middle", self.middleMs);
        visit("end", self.endMs);
        visit("same", self.sameText);
    }
};

// Fills a log view with `lines` lines of 80 bytes and asks its text interface.
AccessResult runAccessRow(qint64 lines);
// Prints the figures of a run at `lines` lines, or that it failed.
void printAccess(qint64 lines, const AccessResult* result);
