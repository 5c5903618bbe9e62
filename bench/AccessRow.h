#pragma once

// The log's accessible text on a long log of received lines, with an assistive technology
// listening (Listening.h) as a screen reader does: the listener appears once the log holds every
// line, and its first questions are timed (the character count, the caret's offset, the line at
// the caret), then the character count and 4 KiB ranges at the start, the middle and the end, the
// worst of many asks each, as a screen reader's "read all" or find asks them. Then Time Stamps
// switched on and off while it listens: the longest the window takes to answer, the switch
// itself or one of the questions a screen reader asks after the change it is told of; the same
// for View > Raw and View > Hex.
// Lines are all ASCII or all beyond it (Cyrillic and accented letters, two bytes each).

#include <QString>
#include <QtGlobal>

struct AccessPlan {
    qint64 lines = 0;
    bool ascii = true; // ASCII lines, or lines of two-byte letters

    static constexpr char kName[] = "";
    static constexpr char kForm[] = "--access-row";
    bool onX() const { return false; }
    int limitMs() const { return 1800000; }
    template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
        visit("access", self.lines);
        visit("ascii", self.ascii);
    }
};

struct AccessResult {
    bool listening = false;  // the listener could be started
    double firstCountMs = 0; // the first questions after the listener appeared
    double firstCaretMs = 0;
    double firstLineMs = 0;
    double countMs = 0; // the worst count after them
    double startMs = 0; // the worst 4 KiB range at the start, the middle, the end
    double middleMs = 0;
    double endMs = 0;
    double stampsOnMs = 0; // the longest answer while Time Stamps are switched on, then off
    double stampsOffMs = 0;
    double rawMs = 0; // the longest answer while View > Raw, then Hex, then neither is chosen
    double hexMs = 0;
    double styledMs = 0;
    bool sameText = false; // every answer was the log's text

    static constexpr char kName[] = "ACCESS";
    template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
        visit("listening", self.listening);
        visit("firstcount", self.firstCountMs);
        visit("firstcaret", self.firstCaretMs);
        visit("firstline", self.firstLineMs);
        visit("count", self.countMs);
        visit("start", self.startMs);
        visit("middle", self.middleMs);
        visit("end", self.endMs);
        visit("stampson", self.stampsOnMs);
        visit("stampsoff", self.stampsOffMs);
        visit("same", self.sameText);
        visit("raw", self.rawMs);
        visit("hex", self.hexMs);
        visit("styled", self.styledMs);
    }
};

// Fills a log view as `plan` says, starts the listener and asks the view's text interface.
AccessResult runAccessRow(const AccessPlan& plan);
// Each worst-of figure is the worst of this many asks.
constexpr int kAccessAsks = 200;
