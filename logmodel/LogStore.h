#pragma once

// The log's text, kept once and as received: each segment of up to 4096 lines holds their bytes in
// one buffer and a compact index per line, a byte each for nearly every line: its length, its
// display-width code, and the step from the time the line before it arrived (LogLineEnds,
// LogByteColumn, LogArrivalSteps); so a short line of a board costs about 3 bytes beyond its text,
// and reading one line at random sums at most 63 bytes of each. Lines are added and removed only
// at the end, which is all a log needs.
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
#include <memory>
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
    // The display-width codes kept for line `index` (0 until set), of its text as shown and of
    // its bytes shown raw; see LogLine::measure.
    quint16 widthCode(int index) const;
    quint16 rawWidthCode(int index) const;
    void setWidthCodes(int index, quint16 code, quint16 rawCode);
    // What measuring a line found (LogLine::measure): its width codes and the UTF-16 units of its
    // text (logTextUnits, LogText.h), as it shows and as it shows raw.
    struct Measures {
        quint16 code = 0;
        quint16 rawCode = 0;
        int units = 0;
        int rawUnits = 0;
    };
    // Measures lines first .. count()-1 in order, once each as they arrive: `measure(index,
    // bytes, shown, arrived)` is given a line's bytes and what it shows with its sequences hidden
    // (the same bytes when nothing is hidden), and returns its Measures, which the store keeps
    // (setWidthCodes, setTextUnits). One pass, without a lookup per line.
    template <typename Measure> void measureLines(int first, Measure measure);
    // When line `index` arrived, as given to append.
    qint64 arrival(int index) const;
    bool hasArrival(int index) const { return arrival(index) != kNoArrival; }
    // Whether line `index` is the board's: it arrived and is not marked Own.
    bool isReceived(int index) const { return hasArrival(index) && !(marks(index) & Own); }
    // Calls visit(code, rawCode, byteCount, hasArrival) for lines first .. last-1, in order,
    // without a lookup per line.
    template <typename Visit> void forEachWidthCode(int first, int last, Visit visit) const;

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

    // Tells the UTF-16 units of line `index`'s text (logTextUnits, LogText.h) as it shows and as
    // it shows raw, as measuring it found them, so the length of the decoded text of millions of
    // lines is a sum of one number per segment. Lines are told once each, in order; a line told
    // again is not counted again.
    void setTextUnits(int index, int units, int rawUnits);

    // The text of one segment as stored, for scanning it whole: lines firstLine ..
    // firstLine + lines - 1, line firstLine + k at text[k == 0 ? 0 : ends[k - 1] .. ends[k]).
    // Valid until the store next changes. The ends are written out from the lines' lengths when
    // a chunk is first asked for, kept for the last four chunks asked and written on as their
    // lines change; heldEnds keeps them alive while the chunk is.
    struct Chunk {
        int firstLine = 0;
        int lines = 0;
        const char* text = nullptr;
        const quint32* ends = nullptr;
        // Whether some byte of it may be hidden: a line of the board's hid some as it was stored,
        // or its first line carries on a sequence the cap cut.
        bool hidesBytes = false;
        std::shared_ptr<const std::vector<quint32>> heldEnds = nullptr;
        qsizetype size() const { return lines == 0 ? 0 : qsizetype(ends[lines - 1]); }
    };
    int chunkCount() const { return int(segments_.size()); }
    Chunk chunk(int index) const;
    // The first line of chunk `index` and how many it holds, without writing its ends out.
    int chunkFirstLine(int index) const { return segments_[size_t(index)].firstLine; }
    int chunkLines(int index) const { return segments_[size_t(index)].size(); }
    // The chunk that holds line `index` (0 <= index < count()).
    int chunkOf(int index) const { return segmentOf(index); }
    // UTF-16 units of the text of chunk `index`'s lines as `mode` shows them (lines not told by
    // setTextUnits are decoded now), and how many of its lines arrived (hasArrival).
    qint64 textUnits(int index, LogTextMode mode) const;
    int arrivedLines(int index) const { return segments_[size_t(index)].arrived; }
    // The marks of chunk `index`'s lines: (line within the chunk, its marks), in order.
    const std::vector<std::pair<quint16, quint8>>& chunkMarks(int index) const {
        return segments_[size_t(index)].marks;
    }

    // A line as the store reads it, for a part that keeps a fact about every line: its bytes,
    // where it starts among the board's sequences, and what it shows with them hidden.
    struct Read {
        int index = 0;
        QByteArrayView bytes;
        bool arrived = false;
        quint8 marks = 0;
        bool startsWithin = false; // it carries on a sequence the cap cut
        LogLineShows shows;        // where what it shows lies; all its bytes unless received
        QByteArrayView shown;      // what it shows, valid for the call
    };
    // Reads lines first .. count()-1 in order, once each, and calls visit(const Read&) for each:
    // one pass, without a lookup per line.
    template <typename Visit> void readLines(int first, Visit visit) const;
    // Lines removed since the store was made: a part that read lines up to some count while
    // this was `before` must read again those from count - (removedLines() - before) on.
    qint64 removedLines() const { return removed_; }

private:
    struct Segment {
        int firstLine = 0;
        QByteArray text;
        LogLineEnds ends;
        LogByteColumn<quint16> widths; // width code of each line as shown
        // And shown raw, kept only once some line's differs: most logs hide nothing.
        LogByteColumn<quint16> rawWidths;
        // The lines with marks, in order: (line within the segment, its marks). Few lines have any.
        std::vector<std::pair<quint16, quint8>> marks;
        bool hidesBytes = false;
        // Arrival of each line in milliseconds after arrivalBase: a segment holds times within
        // 49 days of each other.
        LogArrivalSteps arrivals;
        qint64 arrivalBase = kNoArrival;
        int arrived = 0;     // lines with an arrival time
        int unitsTold = 0;   // lines from the first whose text's units are summed in units
        qint64 units = 0;    // as they show
        qint64 rawUnits = 0; // shown raw
        qint64 hexUnits = 0; // as dumps, for every line
        int size() const { return int(ends.size()); }
        const LogByteColumn<quint16>& rawColumn() const {
            return rawWidths.empty() ? widths : rawWidths;
        }
        QByteArrayView line(size_t k) const {
            return QByteArrayView(text.constData() + ends.start(k), ends.length(k));
        }
        // The marks of line k, given the first entry of `marks` not before it, which it moves on.
        quint8 marksAt(size_t k,
                       std::vector<std::pair<quint16, quint8>>::const_iterator& at) const {
            return at != marks.end() && at->first == k ? (at++)->second : 0;
        }
    };
    static constexpr int kSegmentLines = 4096;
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
    static void readShown(const Segment& segment, Read& read, LogEscapeState& among,
                          QByteArray& room);
    static void setCodes(Segment& segment, size_t k, quint16 code, quint16 rawCode);
    static void tellUnits(Segment& segment, size_t k, int units, int rawUnits);
    void followLast();
    const LogEscapeState& lastStart() const;
    LogEscapeState readStyleAt(int index) const;

    bool fits(const Segment& segment, QByteArrayView bytes, qint64 arrivalMs) const;
    // The ends of segment `index` written out, as chunk() hands them. Each kept one holds the
    // ends of its segment's first lines: a line added to the segment is written on to it when
    // asked again, a line removed is cut off it (trimWrittenEnds), so the last segment, asked at
    // every line that arrives, is not written out whole each time.
    std::shared_ptr<const std::vector<quint32>> writtenEnds(int index) const;
    void trimWrittenEnds(int index);
    static constexpr size_t kEndsWrittenKept = 4;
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
    // The ends chunk() wrote out last, by segment: find and its count each read one at a time.
    mutable std::vector<std::pair<int, std::shared_ptr<std::vector<quint32>>>> endsWritten_;
};

template <typename Visit> void LogStore::forEachWidthCode(int first, int last, Visit visit) const {
    if (first >= last)
        return;
    for (int s = segmentOf(first); first < last; ++s) {
        const Segment& segment = segments_[size_t(s)];
        const int end = qMin(last, segment.firstLine + segment.size());
        const size_t k = size_t(first - segment.firstLine);
        auto widths = segment.widths.readerFrom(k);
        auto rawWidths = segment.rawColumn().readerFrom(k);
        auto lengths = segment.ends.lengthsFrom(k);
        auto stamps = segment.arrivals.stampsFrom(k);
        for (int i = first; i < end; ++i) {
            const quint16 code = widths.next();
            const quint16 rawCode = rawWidths.next();
            const quint32 length = lengths.next();
            visit(code, rawCode, qsizetype(length), stamps.next());
        }
        first = end;
    }
}

template <typename Visit> void LogStore::readLines(int first, Visit visit) const {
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
            Read read;
            read.index = first;
            read.arrived = stamps.next();
            const quint32 length = lengths.next();
            read.bytes = QByteArrayView(segment.text.constData() + start, length);
            start += length;
            read.marks = segment.marksAt(k, mark);
            readShown(segment, read, among, room);
            visit(std::as_const(read));
        }
    }
}

template <typename Measure> void LogStore::measureLines(int first, Measure measure) {
    if (first >= count_)
        return;
    size_t s = size_t(segmentOf(first));
    readLines(first, [&](const Read& line) {
        const Measures found = measure(line.index, line.bytes, line.shown, line.arrived);
        if (line.index >= segments_[s].firstLine + segments_[s].size())
            ++s;
        Segment& segment = segments_[s];
        const size_t k = size_t(line.index - segment.firstLine);
        setCodes(segment, k, found.code, found.rawCode);
        tellUnits(segment, k, found.units, found.rawUnits);
    });
}
