#pragma once

// The log's text, kept once and as received: each segment of up to 4096 lines holds their bytes in
// one buffer and a compact index per line (where it ends, its display-width code), so ten million
// lines of 80 bytes cost about 6 bytes each beyond their text. Lines are added and removed only at
// the end, which is all a log needs.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <vector>

class LogStore {
public:
    LogStore();

    // Adds a line at the end.
    void append(QByteArrayView bytes);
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
    // Calls visit(code) for the width codes of lines first .. last-1, in order, without a
    // lookup per line.
    template <typename Visit> void forEachWidthCode(int first, int last, Visit visit) const;

    // Bytes of text held.
    qint64 textBytes() const { return textBytes_; }

private:
    struct Segment {
        int firstLine = 0;
        QByteArray text;
        std::vector<quint32> ends;   // end offset of each line in text
        std::vector<quint16> widths; // width code of each line
        int size() const { return int(ends.size()); }
    };
    static constexpr int kSegmentLines = 4096;

    bool fits(const Segment& segment, QByteArrayView bytes) const;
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
        for (int i = first; i < end; ++i)
            visit(segment.widths[size_t(i - segment.firstLine)]);
        first = end;
    }
}
