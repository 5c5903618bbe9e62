#pragma once

// The bench's reading section: find and arrival times over a long log, measured on the log view
// in a child process of its own (ChildRun.h).
//
// A plain or coloured row fills a log view with `lines` received lines of 80 bytes (plain, or
// coloured trace lines) and measures: the log's memory per logged byte, the time to switch arrival
// times on and off and to switch View > Raw and Hex, a step of the text size, how long select all
// + copy holds the window as the lines show and in View > Hex, and for find the time to the next
// match anywhere in the log, the time to the full count, the longest slice of search work, the
// longest wait of the event loop meanwhile, and find's memory beside the log's. Then, for plain
// lines, the text size step and the same finds over as many lines of accented and Cyrillic
// letters. A short row fills it with lines of 14 bytes on the wire (12 of text, CR+LF), each a
// millisecond after the one before, for the log's memory per logged byte alone.

#include "Record.h"

#include <QString>
#include <QtGlobal>

struct ReadingPlan {
    qint64 lines = 10000000;
    QString kind = QStringLiteral("plain"); // "plain", "coloured" or "short"

    static constexpr char kName[] = "";
    static constexpr char kForm[] = "--reading-row";
    bool onX() const { return false; }
    int limitMs() const { return 1800000; }
    template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
        visit("lines", self.lines);
        visit("kind", self.kind);
    }
};

// The plan a command line gives: a record, or the lines alone with "c" after them for coloured
// lines, "s" for short ones ("10000000c").
inline ReadingPlan readingPlanOf(const QString& line) {
    if (line.contains(u'='))
        return planOf<ReadingPlan>(line);
    ReadingPlan plan;
    plan.lines = QString(line).remove(u'c').remove(u's').toLongLong();
    if (line.endsWith(u'c'))
        plan.kind = QStringLiteral("coloured");
    if (line.endsWith(u's'))
        plan.kind = QStringLiteral("short");
    return plan;
}

// Switching a view's way of showing its lines and back: at the end, then scrolled to the middle.
struct SwitchFigures {
    double onMs = 0;   // arrival times on, the larger text, View > Raw
    double offMs = 0;  // off again, the text as it was, View > Hex
    double backMs = 0; // View > neither
    double onAwayMs = 0;
    double offAwayMs = 0;
    double backAwayMs = 0;

    template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
        visit("on", self.onMs);
        visit("off", self.offMs);
        visit("back", self.backMs);
        visit("onaway", self.onAwayMs);
        visit("offaway", self.offAwayMs);
        visit("backaway", self.backAwayMs);
    }
};

// Select all + copy, asked for from an event as a key press is.
struct CopyFigures {
    double heldMs = 0; // the longest a posted event waited meanwhile
    double ms = 0;     // until the clipboard had the text
    qint64 characters = 0;

    template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
        visit("held", self.heldMs);
        visit("ms", self.ms);
        visit("chars", self.characters);
    }
};

struct FindFigures {
    double nextMs = -1; // from just after the only match to it; -1 for a pattern not looked for so
    bool rightLine = false;
    double countMs = 0;
    qint64 count = 0;
    double sliceMs = 0; // the longest slice of search work
    double waitMs = 0;  // the longest wait of a posted event
    qint64 memoryBytes = 0;
    double memoryShare = 0; // of the log's text, in %

    template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
        visit("next", self.nextMs);
        visit("right", self.rightLine);
        visit("ms", self.countMs);
        visit("count", self.count);
        visit("slice", self.sliceMs);
        visit("wait", self.waitMs);
        visit("mem", self.memoryBytes);
        visit("share", self.memoryShare);
    }
};

// The figures of one kind of lines: the text size step and three finds (the needle with case on,
// with case off, a common pattern with case off).
struct ReadingFigures {
    int pixels = 0; // the text size stepped from, two pixels up and back
    SwitchFigures sizes;
    FindFigures exact;
    FindFigures folded;
    FindFigures common;

    template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
        visit("px", self.pixels);
        record::visitPart("size", self.sizes, visit);
        record::visitPart("exact", self.exact, visit);
        record::visitPart("folded", self.folded, visit);
        record::visitPart("common", self.common, visit);
    }
};

struct ReadingResult {
    double memoryPerByte = 0;
    SwitchFigures stamps;
    SwitchFigures modes;
    CopyFigures copy;
    CopyFigures hexCopy;
    ReadingFigures ascii;    // over the plan's lines
    ReadingFigures accented; // plain rows: over lines of accented and Cyrillic letters

    static constexpr char kName[] = "READING";
    template <typename Self, typename Visit> static void eachField(Self& self, Visit visit) {
        visit("mem", self.memoryPerByte);
        record::visitPart("stamps", self.stamps, visit);
        record::visitPart("modes", self.modes, visit);
        record::visitPart("copy", self.copy, visit);
        record::visitPart("hexcopy", self.hexCopy, visit);
        record::visitPart("", self.ascii, visit);
        record::visitPart("acc", self.accented, visit);
    }
};

// Runs the row in this process, which must have a QApplication.
ReadingResult runReadingRow(const ReadingPlan& plan);

// The patterns each row's finds look for, as the section names them.
extern const char* const kExactNeedle;
extern const char* const kFoldedNeedle;
extern const char* const kCommonPattern;
extern const char* const kAccentedExactNeedle;
extern const char* const kAccentedFoldedNeedle;
extern const char* const kAccentedCommonPattern;
