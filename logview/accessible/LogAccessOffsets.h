#pragma once

// Where each line of the log starts in the log's text, the lines joined by '\n', counted in UTF-16
// units of each line's text (LogText.h) after, for the lines that arrived, a prefix of a given
// length (their arrival time while those are shown). Built for ten million lines and more without
// decoding them: a segment of the store (LogStore) spans the units its lines were measured to
// have (LogUnitSums), its arrival prefixes and its '\n's, so a segment's start is a sum of one
// number per segment before it, and a line's start within its segment is summed from the lines
// before it, which are decoded only when beyond ASCII, for one segment at a time. Offsets are
// 64-bit: the index itself has no limit.
//
// Lines are counted in (extendTo) and forgotten (truncate) as they change: the store may change
// beyond the counted lines, and the counted ones must be as they were when counted. Until the
// index hears of a change, only the lines before it may be asked of.
//
// A line "spans" its length plus one: the '\n' after it, which the last line has not, so the text
// is one shorter than the spans of all its lines.

#include "LogShownChunks.h"
#include "LogStore.h"
#include "LogUnitSums.h"

#include <QtGlobal>

#include <vector>

class LogAccessOffsets {
public:
    // The index over `store`, whose lines' units `units` sums; both outlive it.
    LogAccessOffsets(const LogStore& store, const LogUnitSums& units);

    // UTF-16 units before the text of each line that arrived (LogStore::hasArrival), 0 for none.
    // A change forgets every line.
    void setArrivalPrefix(int units);
    int arrivalPrefix() const { return prefix_; }
    // How lines show (LogShownText.h), which their texts follow. A change forgets every line.
    void setMode(LogTextMode mode);
    LogTextMode mode() const { return shown_.mode(); }

    // Lines counted in.
    int lines() const { return lines_; }
    // Characters of the counted lines joined by '\n'; 0 without lines.
    // Kept as counted, so it holds while the store has changed beyond the lines kept.
    qint64 length() const { return length_; }

    // Counts the store's lines up to `lines` - 1 in; nothing when `lines` <= lines().
    void extendTo(int lines);
    // Forgets the lines from `lines` on (they changed or went); nothing when `lines` >= lines().
    // Lines before `lines` must be as they were counted.
    void truncate(int lines);

    // Where line `line` starts (0 <= line <= lines(); lines() gives where a next line would start).
    qint64 lineStart(int line) const { return line <= 0 ? 0 : spanEnd(line - 1); }
    // UTF-16 units of line `line` (0 <= line < lines()).
    int lineLength(int line) const { return int(spanEnd(line) - lineStart(line)) - 1; }
    // The line whose text or '\n' holds `offset`, the last line for length(); lines() > 0 and
    // 0 <= offset <= length().
    int lineAt(qint64 offset) const;
    // The first line that starts at or after `offset` (lines() when none does).
    int firstLineFrom(qint64 offset) const;

private:
    static constexpr int kSumBatch = 256;

    // Where the span of counted line `line` ends.
    qint64 spanEnd(int line) const;
    // Where chunk `chunk` starts; every line of the chunks before it is counted.
    qint64 chunkStart(int chunk) const;
    qint64 chunkSpan(int chunk) const;
    // Sums the spans of chunk `chunk`'s first `lines` lines into lineEnds_.
    void sumLines(int chunk, int lines) const;

    const LogStore& store_;
    const LogUnitSums& units_;
    LogShownChunks shown_; // the lines' texts as they show, a chunk at a time
    int prefix_ = 0;
    int lines_ = 0;
    qint64 length_ = 0;
    // Where chunk k starts, for the chunks before the last counted one and that one.
    mutable std::vector<qint64> chunkStarts_{0};
    // For the first lines of chunk summedChunk_, where each one's span ends, from the chunk's
    // start: the lines of the chunk read last, so reading on, and the growing last line, sum
    // nothing again.
    mutable int summedChunk_ = -1;
    mutable std::vector<qint64> lineEnds_;
};
