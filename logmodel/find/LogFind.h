#pragma once

// Find in the log: the next or the previous match from a place, and the count of all matches,
// worked out on the window's thread in slices of at most a few milliseconds (a zero-interval
// timer), so the window never waits for a search however long the log is. Lines that arrive
// meanwhile are searched and counted too; lines the log deletes are counted out.
//
// The count is kept per segment of the store (LogChunk): one number per 4096 lines, so
// find costs next to nothing beside the log itself.

#include "LogFindCount.h"
#include "LogModel.h"
#include "LogPattern.h"
#include "LogShownChunks.h"

#include <QObject>
#include <QTimer>

#include <vector>

// A match: bytes [start, end) of a line as stored, whole characters of its text. What is matched
// is what the line shows (LogShownChunks), so a match may hold hidden bytes between its ends.
struct LogMatch {
    int line = -1;
    int start = 0;
    int end = 0;
    bool isValid() const { return line >= 0; }
    bool operator==(const LogMatch& o) const {
        return line == o.line && start == o.start && end == o.end;
    }
};

class LogFind : public QObject {
    Q_OBJECT
public:
    // Longest stretch of work per slice; the event loop runs between slices.
    static constexpr int kSliceMs = 5;

    // Searches the lines of `model`, following its news; `model` outlives it.
    explicit LogFind(const LogModel* model, QObject* parent = nullptr);

    // Looks for `pattern` from now on: a search under way ends without a result, and the count
    // starts anew. The empty pattern finds and counts nothing.
    void setPattern(const LogPattern& pattern);
    const LogPattern& pattern() const { return pattern_; }

    // Starts looking for the first match at or after byte `byte` of line `line` (`line` may be
    // the line count: the end), on to the end and then from the top. Reports by found() or
    // notFound(), never before control returns to the event loop; replaces a search under way.
    void findNext(int line, int byte);
    // The same for the last match that starts before byte `byte` of line `line`, back to the top
    // and then from the end.
    void findPrevious(int line, int byte);
    // Ends a search under way without a result; the count goes on.
    void cancel();
    bool searching() const { return search_.active; }

    // Matches in the whole log; -1 while they are still being counted.
    qint64 count() const;
    // Matches before `match` in the log (its number less one); -1 while not counted that far.
    qint64 indexOf(const LogMatch& match) const;

    // The longest slice of work so far, in nanoseconds.
    qint64 longestSliceNs() const { return longestSliceNs_; }
    // Memory that find holds beside the log, in bytes.
    qint64 memoryBytes() const {
        return qint64(sizeof(*this) - sizeof(pattern_) + before_.capacity() * sizeof(qint64) +
                      pattern_.memoryBytes() + counter_.memoryBytes());
    }

signals:
    // The search found `match`; `wrapped` when it went past an end of the log to find it.
    void found(const LogMatch& match, bool wrapped);
    void notFound();
    // count() may have changed: counting finished, or lines arrived or went.
    void countChanged();

private:
    // A place in the log: byte `byte` of what line `line` shows; {lineCount, 0} is the end.
    struct Place {
        int line = 0;
        int byte = 0;
        bool operator<(const Place& o) const {
            return line != o.line ? line < o.line : byte < o.byte;
        }
    };
    struct Search {
        bool active = false;
        bool forward = true;
        bool wrapped = false;
        Place start; // where it began; it ends when it comes back there
        Place at;    // forward: where the scan goes on; backward: matches before it remain
    };
    // Where a segment's text starts and a place within it.
    struct ChunkPlace {
        int chunk = 0;
        qsizetype offset = 0;
    };

    void begin(bool forward, int line, int byte);
    void slice();
    void stepForward();
    void stepForwardStored(int index);
    qsizetype storedOffset(const LogChunk& chunk, Place place) const;
    void stepBackward();
    void stepBackwardStored(int index);
    int backwardLine(Place place) const;
    void stepCount();
    void report(int line, qsizetype start, qsizetype end, int chunk);
    void onLinesRemoved(int first);
    void watchGrowth();
    bool countPending() const;
    ChunkPlace chunkPlaceForward(Place place) const;
    ChunkPlace chunkPlaceBackward(Place place) const;
    Place placeOf(int chunk, qsizetype offset) const;
    qsizetype lineStart(const LogChunk& chunk, int line) const;
    qint64 countIn(int chunk, qsizetype limit) const;

    const LogStore& store_;
    LogShownChunks chunks_;
    LogFindCount counter_;
    LogPattern pattern_;
    Search search_;
    QTimer worker_;
    QTimer growth_;
    qint64 longestSliceNs_ = 0;

    // Counting: before_[k] matches lie in the segments before segment k, for the segments
    // counted so far (all but the last, which is still being written and is counted when asked).
    std::vector<qint64> before_{0};
    int countLine_ = 0; // of the segment being counted, from its first
    qint64 countRunning_ = 0;
    int seenLines_ = 0;
    qsizetype seenBytes_ = 0;
};
