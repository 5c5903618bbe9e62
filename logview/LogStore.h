#pragma once

// The log's text, kept once and as received: each segment of up to 4096 lines holds their bytes in
// one buffer and a compact index per line (where it ends, its display-width code, when its first
// byte arrived), so ten million lines of 80 bytes cost about 10 bytes each beyond their text.
// Lines are added and removed only at the end, which is all a log needs.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <limits>
#include <vector>

class LogStore {
public:
    // The arrival time of a line nobody received (the program's own).
    static constexpr qint64 kNoArrival = std::numeric_limits<qint64>::min();

    LogStore();

    // Adds a line at the end; `arrivalMs` is when its first byte arrived, local wall-clock
    // milliseconds since 1970-01-01 00:00 local time.
    void append(QByteArrayView bytes, qint64 arrivalMs = kNoArrival);
    // Removes the last line; nothing on an empty store.
    void removeLast();
    // Removes every line.
    void clear();

    int count() const { return count_; }
    // The bytes of line `index` (0 <= index < count()), valid until the store next changes.
    QByteArrayView bytes(int index) const;
    // The display-width code kept for line `index` (0 until set); see LogLine::measure.
    quint16 widthCode(int index) const;
    void setWidthCode(int index, quint16 code);
    // When line `index` arrived, as given to append.
    qint64 arrival(int index) const;
    bool hasArrival(int index) const { return arrival(index) != kNoArrival; }
    // Calls visit(code, hasArrival) for lines first .. last-1, in order, without a lookup per
    // line.
    template <typename Visit> void forEachWidthCode(int first, int last, Visit visit) const;

    // Bytes of text held.
    qint64 textBytes() const { return textBytes_; }

    // Tells the UTF-16 units of line `index`'s text (logTextUnits, LogText.h), as measuring it
    // found them, so the length of the decoded text of millions of lines is a sum of one number
    // per segment. Lines are told once each, in order; a line told again is not counted again.
    void setTextUnits(int index, int units);

    // The text of one segment as stored, for scanning it whole: lines firstLine ..
    // firstLine + lines - 1, line firstLine + k at text[k == 0 ? 0 : ends[k - 1] .. ends[k]).
    // Valid until the store next changes.
    struct Chunk {
        int firstLine = 0;
        int lines = 0;
        const char* text = nullptr;
        const quint32* ends = nullptr;
        qsizetype size() const { return lines == 0 ? 0 : qsizetype(ends[lines - 1]); }
    };
    int chunkCount() const { return int(segments_.size()); }
    Chunk chunk(int index) const;
    // The chunk that holds line `index` (0 <= index < count()).
    int chunkOf(int index) const { return segmentOf(index); }
    // UTF-16 units of the text of chunk `index`'s lines (lines not told by setTextUnits are
    // decoded now), and how many of its lines arrived (hasArrival).
    qint64 textUnits(int index) const;
    int arrivedLines(int index) const { return segments_[size_t(index)].arrived; }

private:
    static constexpr quint32 kUnstamped = 0xffffffff;
    struct Segment {
        int firstLine = 0;
        QByteArray text;
        std::vector<quint32> ends;   // end offset of each line in text
        std::vector<quint16> widths; // width code of each line
        // Arrival of each line in milliseconds after arrivalBase, kUnstamped for none: a
        // segment holds times within 49 days of each other.
        std::vector<quint32> arrivals;
        qint64 arrivalBase = kNoArrival;
        int arrived = 0;   // lines with an arrival time
        int unitsTold = 0; // lines from the first whose text's units are summed in units
        qint64 units = 0;
        int size() const { return int(ends.size()); }
    };
    static constexpr int kSegmentLines = 4096;

    bool fits(const Segment& segment, QByteArrayView bytes, qint64 arrivalMs) const;
    void startSegment();
    int segmentOf(int index) const;

    std::vector<Segment> segments_; // never empty; only the last may hold no line
    int count_ = 0;
    qint64 textBytes_ = 0;
};

template <typename Visit> void LogStore::forEachWidthCode(int first, int last, Visit visit) const {
    if (first >= last)
        return;
    for (int s = segmentOf(first); first < last; ++s) {
        const Segment& segment = segments_[size_t(s)];
        const int end = qMin(last, segment.firstLine + segment.size());
        for (int i = first; i < end; ++i) {
            const size_t k = size_t(i - segment.firstLine);
            visit(segment.widths[k], segment.arrivals[k] != kUnstamped);
        }
        first = end;
    }
}
