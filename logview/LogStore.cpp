/*
 * Keeps lines in segments, each one byte buffer with parallel per-line vectors, and turns a line
 * index into a segment and an offset there. Appending goes to the last segment, or seals it and
 * starts another when the line does not fit. Removal undoes the last append in every vector and
 * running sum, so these must change together. Decoded lengths are summed per segment over a prefix
 * of its lines, and the rest are decoded when asked for.
 */
#include "LogStore.h"

#include "LogText.h"

#include <algorithm>
#include <limits>

LogStore::LogStore() {
    startSegment();
}

namespace {
// Half the range of a segment's arrival offsets: times on either side of the first one fit, so a
// clock set back (or daylight saving time ending) does not start a segment at every line.
constexpr qint64 kArrivalHalfRange = qint64(1) << 31;
} // namespace

bool LogStore::fits(const Segment& segment, QByteArrayView bytes, qint64 arrivalMs) const {
    constexpr quint64 kMax = std::numeric_limits<quint32>::max();
    if (segment.ends.empty())
        return true;
    if (arrivalMs != kNoArrival && segment.arrivalBase != kNoArrival) {
        const qint64 offset = arrivalMs - segment.arrivalBase;
        // The offset equal to kUnstamped is refused too, since it would read back as no arrival.
        if (offset < 0 || offset >= qint64(kUnstamped))
            return false;
    }
    // The sum is taken in 64 bits, so it cannot wrap before it is compared with the 32-bit limit
    // of the end offsets.
    return segment.size() < kSegmentLines && quint64(segment.text.size()) + bytes.size() <= kMax;
}

void LogStore::startSegment() {
    Segment segment;
    segment.firstLine = count_;
    qsizetype expected = 0;
    if (!segments_.empty()) {
        Segment& sealed = segments_.back();
        sealed.text.squeeze();
        // The next segment most likely holds lines like the last one, so one reservation saves
        // growing its buffer step by step.
        expected = sealed.text.size() + sealed.text.size() / 8;
    }
    segment.text.reserve(expected);
    segment.ends.reserve(kSegmentLines);
    segment.widths.reserve(kSegmentLines);
    segment.arrivals.reserve(kSegmentLines);
    segments_.push_back(std::move(segment));
}

void LogStore::append(QByteArrayView bytes, qint64 arrivalMs) {
    if (!fits(segments_.back(), bytes, arrivalMs))
        startSegment();
    Segment& segment = segments_.back();
    if (segment.ends.empty())
        segment.arrivalBase = kNoArrival; // set by lines that were removed since
    segment.text.append(bytes.data(), bytes.size());
    segment.ends.push_back(quint32(segment.text.size()));
    segment.widths.push_back(0);
    if (arrivalMs == kNoArrival) {
        segment.arrivals.push_back(kUnstamped);
    } else {
        // The first stamped line gets offset 2147483648; one stamped 1000 ms earlier then gets
        // 2147482648, still not negative.
        if (segment.arrivalBase == kNoArrival)
            segment.arrivalBase = arrivalMs - kArrivalHalfRange;
        segment.arrivals.push_back(quint32(arrivalMs - segment.arrivalBase));
        ++segment.arrived;
    }
    ++count_;
    textBytes_ += bytes.size();
}

void LogStore::removeLast() {
    if (count_ == 0)
        return;
    // The empty last segment stays while it is the only one, so a line deleted and added again
    // at a segment boundary does not allocate a segment each time.
    if (segments_.back().ends.empty())
        segments_.pop_back();
    Segment& segment = segments_.back();
    const int last = segment.size() - 1;
    // Only a told line is in the sum. Its units are counted before the pops below, because bytes()
    // still needs its end offset.
    if (last < segment.unitsTold) {
        segment.units -= logTextUnits(bytes(count_ - 1));
        --segment.unitsTold;
    }
    if (segment.arrivals.back() != kUnstamped)
        --segment.arrived;
    segment.ends.pop_back();
    segment.widths.pop_back();
    segment.arrivals.pop_back();
    // With ends 5 and 12, the pop leaves 5: 7 bytes come off the total and the buffer is cut to 5.
    const quint32 end = segment.ends.empty() ? 0 : segment.ends.back();
    textBytes_ -= segment.text.size() - end;
    segment.text.truncate(end);
    --count_;
}

void LogStore::clear() {
    segments_.clear();
    count_ = 0;
    textBytes_ = 0;
    // Comes after count_ is zeroed, since the new segment takes its first line from it.
    startSegment();
}

int LogStore::segmentOf(int index) const {
    if (index >= segments_.back().firstLine)
        return int(segments_.size()) - 1;
    const auto after =
        std::upper_bound(segments_.begin(), segments_.end(), index,
                         [](int line, const Segment& segment) { return line < segment.firstLine; });
    return int(after - segments_.begin()) - 1;
}

QByteArrayView LogStore::bytes(int index) const {
    const Segment& segment = segments_[size_t(segmentOf(index))];
    const size_t at = size_t(index - segment.firstLine);
    const quint32 start = at == 0 ? 0 : segment.ends[at - 1];
    return QByteArrayView(segment.text.constData() + start, segment.ends[at] - start);
}

quint16 LogStore::widthCode(int index) const {
    const Segment& segment = segments_[size_t(segmentOf(index))];
    return segment.widths[size_t(index - segment.firstLine)];
}

void LogStore::setWidthCode(int index, quint16 code) {
    Segment& segment = segments_[size_t(segmentOf(index))];
    segment.widths[size_t(index - segment.firstLine)] = code;
}

void LogStore::setTextUnits(int index, int units) {
    Segment& segment = segments_[size_t(segmentOf(index))];
    // Accepts only the line right after the told prefix: with 3 told, offsets 2 and 4 are both
    // ignored, so no line counts twice and none is skipped.
    if (index - segment.firstLine != segment.unitsTold)
        return;
    segment.units += units;
    ++segment.unitsTold;
}

qint64 LogStore::textUnits(int index) const {
    const Segment& segment = segments_[size_t(index)];
    qint64 units = segment.units;
    // These lines are decoded again at each call, as the result is not kept.
    for (int k = segment.unitsTold; k < segment.size(); ++k)
        units += logTextUnits(bytes(segment.firstLine + k));
    return units;
}

qint64 LogStore::arrival(int index) const {
    const Segment& segment = segments_[size_t(segmentOf(index))];
    const quint32 offset = segment.arrivals[size_t(index - segment.firstLine)];
    return offset == kUnstamped ? kNoArrival : segment.arrivalBase + offset;
}

LogStore::Chunk LogStore::chunk(int index) const {
    const Segment& segment = segments_[size_t(index)];
    return Chunk{segment.firstLine, segment.size(), segment.text.constData(), segment.ends.data()};
}
