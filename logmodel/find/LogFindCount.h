#pragma once

// Find's count of the matches in a run of one segment's lines, as they show.
//
// A segment that hides bytes is searched in its bytes as stored wherever that finds what shows.
// A coloured board's lines nearly all hide sequences only before and after their text, so that
// what each shows is one stretch of its bytes; a match found there as stored counts when it
// starts in that stretch, and no match runs on out of it, since every hidden sequence after it
// starts with an ESC, which the pattern does not hold. The few lines that show otherwise
// (LogScatteredLines) are read whole; a segment with many of them, or a pattern that holds
// ESC or U+FFFD, is searched in its copy without the hidden bytes (LogShownChunks).
//
// Whether a match starts in what shows is told from the last ESC before it on its line, looked
// for 16 bytes at a step and read once a line (LogEscapes::sequenceAt): a few nanoseconds for
// each line with a match and nothing for the others, so counting over coloured lines costs about
// what it costs over plain ones. The next match (firstStored) is looked for the same way.

#include "LogPattern.h"
#include "LogScatteredLines.h"
#include "LogShownChunks.h"
#include "LogStore.h"

#include <QByteArray>

class LogFindCount {
public:
    LogFindCount(const LogStore& store, const LogShownChunks& chunks,
                 const LogScatteredLines& scattered)
        : store_(store), chunks_(chunks), scattered_(scattered) {}

    // The matches of `pattern` in lines [first, end) of chunk `index`, as the lines show under
    // the chunks' mode.
    qint64 count(const LogPattern& pattern, int index, int first, int end) const;

    // Whether chunk `index` is searched for `pattern` in its bytes as stored, not in its copy
    // without the hidden bytes.
    bool searchesStored(const LogPattern& pattern, int index) const;
    // A match in a chunk's bytes as stored: bytes [start, end) of its text, on line `line`.
    struct StoredMatch {
        int line = -1;
        qsizetype start = 0;
        qsizetype end = 0;
    };
    // The first match of `pattern` as the lines of chunk `index` show, where searchesStored, that
    // starts in [from, limit) of the chunk's bytes as stored and not before `notBefore`; line -1
    // for none.
    StoredMatch firstStored(const LogPattern& pattern, int index, qsizetype from, qsizetype limit,
                            qsizetype notBefore) const;

    // Memory it holds, in bytes.
    qint64 memoryBytes() const { return shown_.capacity(); }

private:
    qint64 countShown(const LogPattern& pattern, int index, int first, int end) const;
    qint64 countStored(const LogPattern& pattern, int index, int first, int end) const;
    qint64 countScattered(const LogPattern& pattern, int line, bool startsWithin) const;
    StoredMatch firstScattered(const LogPattern& pattern, const LogChunk& chunk, int line,
                               qsizetype from, qsizetype limit) const;

    const LogStore& store_;
    const LogShownChunks& chunks_;
    const LogScatteredLines& scattered_;
    mutable QByteArray shown_; // what a scattered line shows
};
