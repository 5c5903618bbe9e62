#include "LogStore.h"

#include <algorithm>
#include <cstring>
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
    if (segment.size() == 0)
        return true;
    if (arrivalMs != kNoArrival && segment.arrivalBase != kNoArrival) {
        const qint64 offset = arrivalMs - segment.arrivalBase;
        if (offset < 0 || offset >= qint64(LogArrivalSteps::kNone))
            return false;
    }
    return segment.size() < kSegmentLines && quint64(segment.text.size()) + bytes.size() <= kMax;
}

void LogStore::startSegment() {
    Segment segment;
    segment.firstLine = count_;
    qsizetype expected = 0;
    if (!segments_.empty()) {
        Segment& sealed = segments_.back();
        // Copied into a buffer of its size, the reserved one freed whole, which the next
        // segment's reservation then takes: shrunk in place, each sealed text left a remainder
        // the next segments did not fill, or stayed a mapping of its own rounded up to pages.
        sealed.text = QByteArray(sealed.text.constData(), sealed.text.size());
        sealed.ends.squeeze();
        sealed.arrivals.squeeze();
        // The next segment most likely holds lines like the last one, so one reservation saves
        // growing its buffer step by step.
        expected = sealed.text.size() + sealed.text.size() / 8;
    }
    segment.text.reserve(expected);
    segment.ends.reserve(kSegmentLines);
    segment.arrivals.reserve(kSegmentLines);
    segments_.push_back(std::move(segment));
}

void LogStore::append(QByteArrayView bytes, qint64 arrivalMs) {
    if (!fits(segments_.back(), bytes, arrivalMs))
        startSegment();
    Segment& segment = segments_.back();
    if (segment.size() == 0)
        segment.arrivalBase = kNoArrival; // set by lines that were removed since
    if (count_ % kStyleBlockLines == 0 && !(tail_ == LogEscapeState()))
        styleStarts_.emplace_back(count_ / kStyleBlockLines, tail_);
    // The line is read here once, as the board's, and what follows it (the next line's start,
    // whether its segment hides bytes) is known from that; a mark added later reads it again.
    const bool outside = tail_.within == LogEscapeState::Within::Text;
    beforeLast_ = tail_;
    beforeLastKnown_ = true;
    const bool hides = follow(tail_, bytes, arrivalMs != kNoArrival, 0).hides;
    if (segment.size() == 0)
        segment.hidesBytes = !outside;
    segment.hidesBytes = segment.hidesBytes || hides;
    segment.text.append(bytes.data(), bytes.size());
    segment.ends.push(quint32(bytes.size()));
    if (arrivalMs == kNoArrival) {
        segment.arrivals.push(LogArrivalSteps::kNone);
    } else {
        if (segment.arrivalBase == kNoArrival)
            segment.arrivalBase = arrivalMs - kArrivalHalfRange;
        segment.arrivals.push(quint32(arrivalMs - segment.arrivalBase));
        ++segment.arrived;
    }
    ++count_;
    textBytes_ += bytes.size();
    if (askedLine_ >= count_)
        askedLine_ = -1;
}

LogLineShows LogStore::follow(LogEscapeState& state, QByteArrayView bytes, bool arrived,
                              quint8 marks, Reading read) {
    LogLineShows shows{0, bytes.size(), false, false};
    if (arrived && !(marks & Own)) {
        shows = read(bytes, state);
        if (!(marks & CutByCap))
            state.endLine();
    }
    if (marks & StyleAnew)
        state = LogEscapeState();
    return shows;
}

LogShownText LogStore::shownText(int index, LogTextMode mode) const {
    if (mode != LogTextMode::Styled || !isReceived(index))
        return LogShownText::raw(bytes(index));
    return LogShownText::styled(bytes(index), styleAt(index));
}

void LogStore::readShown(const Segment& segment, ReadLine& read, LogEscapeState& among,
                         QByteArray& room) {
    read.startsWithin = among.within != LogEscapeState::Within::Text;
    read.shows = LogLineShows{0, read.bytes.size(), false, false};
    read.shown = read.bytes;
    // Most segments hide nothing, and their lines are read no further; a coloured line mostly
    // shows one stretch of its bytes, between the sequences that start and end it.
    if (!segment.hidesBytes && !read.startsWithin) {
        if (read.marks & StyleAnew)
            among = LogEscapeState();
        return;
    }
    // What shows does not depend on the style: `among` follows only where it stands.
    const LogEscapeState start = among;
    read.shows = follow(among, read.bytes, read.arrived, read.marks, &LogEscapes::extent);
    if (!read.shows.apart) {
        read.shown = read.shows.stretchOf(read.bytes);
        return;
    }
    LogEscapeState again = start;
    room.resize(read.bytes.size()); // what shows is never more than the line
    const char* end = LogEscapes::writeShown(read.bytes, again, room.data());
    read.shown = QByteArrayView(room.constData(), end - room.constData());
}

void LogStore::shownChunk(int index, QByteArray& text, std::vector<quint32>& ends) const {
    const Segment& segment = segments_[size_t(index)];
    text.resize(segment.text.size()); // what shows is never more than what is stored
    char* const written = text.data();
    char* out = written;
    ends.clear();
    ends.reserve(size_t(segment.size()));
    LogEscapeState state = segment.size() > 0 ? styleAt(segment.firstLine) : LogEscapeState();
    auto mark = segment.marks.begin();
    auto lengths = segment.ends.lengthsFrom(0);
    auto stamps = segment.arrivals.stampsFrom(0);
    quint32 start = 0;
    for (size_t k = 0; k < segment.ends.size(); ++k) {
        const quint32 length = lengths.next();
        const QByteArrayView line(segment.text.constData() + start, length);
        start += length;
        quint8 marks = 0;
        if (mark != segment.marks.end() && mark->first == k)
            marks = (mark++)->second;
        if (!stamps.next() || (marks & Own)) {
            std::memcpy(out, line.data(), size_t(line.size()));
            out += line.size();
        } else {
            out = LogEscapes::writeShown(line, state, out);
            if (!(marks & CutByCap))
                state.endLine();
        }
        if (marks & StyleAnew)
            state = LogEscapeState();
        ends.push_back(quint32(out - written));
    }
    text.resize(out - written);
}

void LogStore::followLast() {
    const int last = count_ - 1;
    tail_ = lastStart();
    follow(tail_, bytes(last), hasArrival(last), marks(last), &LogStore::skip);
    if (askedLine_ > last)
        askedLine_ = -1;
}

void LogStore::markLast(Mark mark) {
    if (count_ == 0)
        return;
    Segment& segment = segments_.back();
    const quint16 k = quint16(segment.size() - 1);
    if (segment.marks.empty() || segment.marks.back().first != k)
        segment.marks.emplace_back(k, 0);
    segment.marks.back().second |= mark;
    followLast();
}

quint8 LogStore::marks(int index) const {
    const Segment& segment = segments_[size_t(segmentOf(index))];
    const quint16 k = quint16(index - segment.firstLine);
    const auto at = std::lower_bound(
        segment.marks.begin(), segment.marks.end(), k,
        [](const std::pair<quint16, quint8>& m, quint16 line) { return m.first < line; });
    return at != segment.marks.end() && at->first == k ? at->second : 0;
}

void LogStore::followStyle(int index, LogEscapeState& state) const {
    follow(state, bytes(index), hasArrival(index), marks(index), &LogStore::skip);
}

const LogEscapeState& LogStore::lastStart() const {
    if (!beforeLastKnown_) {
        beforeLast_ = readStyleAt(count_ - 1);
        beforeLastKnown_ = true;
    }
    return beforeLast_;
}

LogEscapeState LogStore::styleAt(int index) const {
    if (index >= count_)
        return tail_;
    if (index == count_ - 1)
        return lastStart();
    return readStyleAt(index);
}

LogEscapeState LogStore::readStyleAt(int index) const {
    const int block = index / kStyleBlockLines;
    int line = block * kStyleBlockLines;
    const auto start = std::lower_bound(
        styleStarts_.begin(), styleStarts_.end(), block,
        [](const std::pair<int, LogEscapeState>& kept, int b) { return kept.first < b; });
    LogEscapeState state =
        start != styleStarts_.end() && start->first == block ? start->second : LogEscapeState();
    if (askedLine_ >= line && askedLine_ <= index) {
        line = askedLine_;
        state = asked_;
    }
    for (; line < index; ++line)
        followStyle(line, state);
    askedLine_ = index;
    asked_ = state;
    return state;
}

void LogStore::removeLast() {
    if (count_ == 0)
        return;
    // The empty last segment stays while it is the only one, so a line deleted and added again
    // at a segment boundary does not allocate a segment each time.
    if (segments_.back().size() == 0)
        segments_.pop_back();
    Segment& segment = segments_.back();
    const int last = segment.size() - 1;
    if (segment.arrivals.stamped(size_t(last)))
        --segment.arrived;
    if (!segment.marks.empty() && segment.marks.back().first == last)
        segment.marks.pop_back();
    segment.ends.popBack();
    segment.arrivals.popBack();
    const quint32 end = segment.size() == 0 ? 0 : segment.ends.end(size_t(last - 1));
    textBytes_ -= segment.text.size() - end;
    segment.text.truncate(end);
    --count_;
    ++removed_;
    if (count_ % kStyleBlockLines == 0 && !styleStarts_.empty() &&
        styleStarts_.back().first == count_ / kStyleBlockLines)
        styleStarts_.pop_back();
    // A growing line is removed and added again, and again: where it starts is known, and where
    // the line before it starts is read only when asked.
    tail_ = beforeLast_;
    beforeLastKnown_ = false;
    if (askedLine_ > count_)
        askedLine_ = -1;
}

void LogStore::clear() {
    removed_ += count_;
    segments_.clear();
    count_ = 0;
    textBytes_ = 0;
    styleStarts_.clear();
    beforeLast_ = tail_ = LogEscapeState();
    beforeLastKnown_ = true;
    askedLine_ = -1;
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
    return segment.line(size_t(index - segment.firstLine));
}

qint64 LogStore::arrival(int index) const {
    const Segment& segment = segments_[size_t(segmentOf(index))];
    const quint32 offset = segment.arrivals.at(size_t(index - segment.firstLine));
    return offset == LogArrivalSteps::kNone ? kNoArrival : segment.arrivalBase + offset;
}
