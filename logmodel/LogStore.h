#pragma once

// The log's text, kept once and as received: each segment of up to 4096 lines holds their bytes in
// one buffer and a compact index per line, a byte each for nearly every line: its length and the
// step from the time the line before it arrived (LogLineEnds, LogByteColumn, LogArrivalSteps); so
// a short line of a board costs about 2 bytes beyond its text, and reading one line at random
// sums at most 63 bytes of each. Lines are added and removed only at the end, which is all a log
// needs.
//
// The store keeps what a log is. A part that needs a fact about every line (its width, its
// decoded length, where it ends in its segment's text) keeps it in a table of its own, fed from
// readLines as lines arrive; forEachLength reads what the store keeps of each line in order.
//
// The board's terminal style carries from line to line (LogEscapes.h), so the store also follows
// it as lines are stored: the style where every 128th line starts is kept, and the style at any
// line is read on from there, the same wherever the view stands. The program's own lines (those
// without an arrival time, and those marked Own) neither take nor break it; a line marked
// StyleAnew starts it afresh.

#include "LogArrivalSteps.h"
#include "LogByteColumn.h"
#include "LogEscapes.h"
#include "LogLineEnds.h"
#include "LogShownText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

class LogStore {
public:
    // The arrival time of a line nobody received (the program's own).
    static constexpr qint64 kNoArrival = std::numeric_limits<qint64>::min();

    LogStore();

    // What a line says about the lines after it.
    enum Mark : quint8 {
        CutByCap = 1,  // the length cap ended it: a sequence open at its end goes on
        StyleAnew = 2, // the board's style starts afresh after it
        // The program's own line though it has a time (a line sent to the board): it shows its
        // bytes as they are and neither takes nor breaks the board's style.
        Own = 4,
    };

    // Adds a line at the end; `arrivalMs` is when its first byte arrived, local wall-clock
    // milliseconds since 1970-01-01 00:00 local time.
    void append(QByteArrayView bytes, qint64 arrivalMs = kNoArrival);
    // Adds `mark` to the last line's marks; nothing on an empty store.
    void markLast(Mark mark);
    quint8 marks(int index) const;
    // Removes the last line; nothing on an empty store.
    void removeLast();
    // Removes every line.
    void clear();

    int count() const { return count_; }
    // The bytes of line `index` (0 <= index < count()), valid until the store next changes.
    QByteArrayView bytes(int index) const;
    // A line as readLines hands it: its place (in the log, and as line `inChunk` of chunk
    // `chunk`), its bytes, whether it arrived (hasArrival) and its marks, where it starts among the
    // board's sequences, and what it shows with them hidden (the same bytes when nothing is
    // hidden).
    struct ReadLine {
        int index = 0;
        int chunk = 0;
        int inChunk = 0;
        QByteArrayView bytes;
        bool arrived = false;
        quint8 marks = 0;
        bool startsWithin = false; // it carries on a sequence the cap cut
        LogLineShows shows;        // where what it shows lies; all its bytes unless received
        QByteArrayView shown;      // what it shows, valid for the call
    };
    // Calls read(const ReadLine&) for lines first .. count()-1, in order: one pass, without a
    // lookup per line, which is how the tables of other parts are fed as lines arrive. The views
    // are valid during the call.
    template <typename Read> void readLines(int first, Read read) const;
    // When line `index` arrived, as given to append.
    qint64 arrival(int index) const;
    bool hasArrival(int index) const { return arrival(index) != kNoArrival; }
    // Whether line `index` is the board's: it arrived and is not marked Own.
    bool isReceived(int index) const { return hasArrival(index) && !(marks(index) & Own); }
    // Calls visit(byteCount, hasArrival) for lines first .. last-1, in order, without a lookup
    // per line.
    template <typename Visit> void forEachLength(int first, int last, Visit visit) const;
    // Calls visit(hasArrival) for lines first .. last-1, in order, without a lookup per line.
    template <typename Visit> void forEachArrival(int first, int last, Visit visit) const;
    // Lines removed since the store was made, clear() counting every line it removes: what tells
    // a table of the last lines' facts which still hold. Of the n lines there were when it was r,
    // the first n - (removedLines() - r) are as they were then.
    qint64 removedLines() const { return removed_; }

    // The board's style and open sequence where line `index` starts (0 <= index <= count()).
    LogEscapeState styleAt(int index) const;
    // Takes `state` from where line `index` starts to where the next one does.
    void followStyle(int index, LogEscapeState& state) const;
    // What line `index` shows under `mode`: a received line with its sequences hidden (Styled),
    // else its bytes; the program's own lines show their bytes under any mode.
    LogShownText shownText(int index, LogTextMode mode) const;
    // The text segment `index` shows with its sequences hidden, for searching it: its lines'
    // shown bytes into `text`, where each ends into `ends`.
    void shownChunk(int index, QByteArray& text, std::vector<quint32>& ends) const;

    // Bytes of text held.
    qint64 textBytes() const { return textBytes_; }

    // The store's segments, "chunks" to the parts that read one whole: lines firstLine ..
    // firstLine + lines - 1 with their bytes one after another in one text, valid until the store
    // next changes.
    static constexpr int kChunkLines = 4096; // at most
    int chunkCount() const { return int(segments_.size()); }
    // The first line of chunk `index` and how many it holds.
    int chunkFirstLine(int index) const { return segments_[size_t(index)].firstLine; }
    int chunkLines(int index) const { return segments_[size_t(index)].size(); }
    // The chunk that holds line `index` (0 <= index < count()).
    int chunkOf(int index) const { return segmentOf(index); }
    const char* chunkText(int index) const { return segments_[size_t(index)].text.constData(); }
    // Appends to `ends` where chunk `index`'s lines end in its text, from line ends.size() on:
    // line k of the chunk is text[k == 0 ? 0 : ends[k - 1] .. ends[k]).
    void writeChunkEnds(int index, std::vector<quint32>& ends) const {
        segments_[size_t(index)].ends.extendEnds(ends);
    }
    // Whether some byte of chunk `index` may be hidden: a line of the board's hid some as it was
    // stored, or its first line carries on a sequence the cap cut.
    bool chunkHidesBytes(int index) const { return segments_[size_t(index)].hidesBytes; }
    // How many of chunk `index`'s lines arrived (hasArrival).
    int arrivedLines(int index) const { return segments_[size_t(index)].arrived; }
    // The marks of chunk `index`'s lines: (line within the chunk, its marks), in order.
    const std::vector<std::pair<quint16, quint8>>& chunkMarks(int index) const {
        return segments_[size_t(index)].marks;
    }

private:
    struct Segment {
        int firstLine = 0;
        QByteArray text;
        LogLineEnds ends;
        // The lines with marks, in order: (line within the segment, its marks). Few lines have any.
        std::vector<std::pair<quint16, quint8>> marks;
        bool hidesBytes = false;
        // Arrival of each line in milliseconds after arrivalBase: a segment holds times within
        // 49 days of each other.
        LogArrivalSteps arrivals;
        qint64 arrivalBase = kNoArrival;
        int arrived = 0; // lines with an arrival time
        int size() const { return int(ends.size()); }
        QByteArrayView line(size_t k) const {
            return QByteArrayView(text.constData() + ends.start(k), ends.length(k));
        }
        // The marks of line k, given the first entry of `marks` not before it, which it moves on.
        quint8 marksAt(size_t k,
                       std::vector<std::pair<quint16, quint8>>::const_iterator& at) const {
            return at != marks.end() && at->first == k ? (at++)->second : 0;
        }
    };
    static constexpr int kSegmentLines = kChunkLines;
    static constexpr int kStyleBlockLines = 128;

    // Takes `state` over a line from where it starts to where the next one does, and tells what
    // the line shows; `read` is how a received line is read (LogEscapes::follow, or extent where
    // the style is not needed).
    using Reading = LogLineShows (*)(QByteArrayView, LogEscapeState&);
    static LogLineShows follow(LogEscapeState& state, QByteArrayView bytes, bool arrived,
                               quint8 marks, Reading read = &LogEscapes::follow);
    // The state alone, where what a line shows is not asked.
    static LogLineShows skip(QByteArrayView bytes, LogEscapeState& state) {
        LogEscapes::skip(bytes, state);
        return LogLineShows();
    }
    // Line `read` as it shows, `among` taken from where it starts to where the next one does;
    // what it shows is written into `room` only where it is not one stretch of the line.
    static void readShown(const Segment& segment, ReadLine& read, LogEscapeState& among,
                          QByteArray& room);
    void followLast();
    const LogEscapeState& lastStart() const;
    LogEscapeState readStyleAt(int index) const;

    bool fits(const Segment& segment, QByteArrayView bytes, qint64 arrivalMs) const;
    void startSegment();
    int segmentOf(int index) const;

    std::vector<Segment> segments_; // never empty; only the last may hold no line
    int count_ = 0;
    qint64 textBytes_ = 0;
    qint64 removed_ = 0;
    // The style where line block * kStyleBlockLines starts, as (block, style), for each such line
    // stored where the style is not the fresh one: a style reset at the end of every line, as
    // coloured boards print, costs nothing.
    std::vector<std::pair<int, LogEscapeState>> styleStarts_;
    mutable LogEscapeState beforeLast_; // where the last line starts, once known
    mutable bool beforeLastKnown_ = true;
    LogEscapeState tail_; // where a line added next would start
    // The last style asked for, so that asking for the lines on screen one after another reads
    // each line once.
    mutable int askedLine_ = -1;
    mutable LogEscapeState asked_;
};

template <typename Visit> void LogStore::forEachLength(int first, int last, Visit visit) const {
    if (first >= last)
        return;
    for (int s = segmentOf(first); first < last; ++s) {
        const Segment& segment = segments_[size_t(s)];
        const int end = qMin(last, segment.firstLine + segment.size());
        const size_t k = size_t(first - segment.firstLine);
        auto lengths = segment.ends.lengthsFrom(k);
        auto stamps = segment.arrivals.stampsFrom(k);
        for (int i = first; i < end; ++i) {
            const quint32 length = lengths.next();
            visit(qsizetype(length), stamps.next());
        }
        first = end;
    }
}

template <typename Visit> void LogStore::forEachArrival(int first, int last, Visit visit) const {
    if (first >= last)
        return;
    for (int s = segmentOf(first); first < last; ++s) {
        const Segment& segment = segments_[size_t(s)];
        const int end = qMin(last, segment.firstLine + segment.size());
        auto stamps = segment.arrivals.stampsFrom(size_t(first - segment.firstLine));
        for (int i = first; i < end; ++i)
            visit(stamps.next());
        first = end;
    }
}

template <typename Read> void LogStore::readLines(int first, Read read) const {
    if (first >= count_)
        return;
    LogEscapeState among = styleAt(first);
    QByteArray room; // for what a line shows, kept from line to line
    for (int s = segmentOf(first); first < count_; ++s) {
        const Segment& segment = segments_[size_t(s)];
        size_t k = size_t(first - segment.firstLine);
        auto mark = std::lower_bound(
            segment.marks.cbegin(), segment.marks.cend(), k,
            [](const std::pair<quint16, quint8>& m, size_t line) { return m.first < line; });
        auto lengths = segment.ends.lengthsFrom(k);
        auto stamps = segment.arrivals.stampsFrom(k);
        quint32 start = segment.ends.start(k);
        for (; k < segment.ends.size(); ++k, ++first) {
            ReadLine line;
            line.index = first;
            line.chunk = s;
            line.inChunk = int(k);
            line.arrived = stamps.next();
            const quint32 length = lengths.next();
            line.bytes = QByteArrayView(segment.text.constData() + start, length);
            start += length;
            line.marks = segment.marksAt(k, mark);
            readShown(segment, line, among, room);
            read(std::as_const(line));
        }
    }
}
