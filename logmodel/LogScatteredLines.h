#pragma once

// Find's table of the board's lines whose shown bytes may not be one stretch of their bytes read
// ESC by ESC (LogEscapes::sequenceAt): they hide bytes between two that they show, or they start
// within a sequence the cap cut. Find reads these lines whole and the others in place
// (LogFindCount.h).
//
// The table reads the store's lines once each, from where it stopped: it lives as long as the
// log, and is caught up as lines arrive, so that a find started over millions of lines reads
// none of them again; a line removed is read again when added again (LogStore::removedLines). A
// coloured board's lines nearly all hide sequences only before and after their text, so the
// table holds few lines.

#include "LogStore.h"

#include <vector>

class LogScatteredLines {
public:
    struct Line {
        int line = 0;
        bool startsWithin = false;
    };
    // The scattered lines of a run of lines, in order.
    struct Run {
        const Line* begin = nullptr;
        const Line* end = nullptr;
        qsizetype size() const { return end - begin; }
    };

    explicit LogScatteredLines(const LogStore& store) : store_(store) {}

    // Those among lines [first, end), the store read up to its last line.
    Run within(int first, int end) const;
    // Reads the lines added since it last read.
    void catchUp() const;
    // Memory it holds, in bytes.
    qint64 memoryBytes() const { return qint64(lines_.capacity() * sizeof(Line)); }

private:
    const LogStore& store_;
    mutable std::vector<Line> lines_;
    mutable int read_ = 0;           // lines read
    mutable qint64 removedSeen_ = 0; // LogStore::removedLines() when they were
};
