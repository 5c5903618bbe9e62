#include "LogLineEnds.h"

void LogLineEnds::reserve(size_t lines) {
    lengths_.reserve(lines);
    groupStarts_.reserve(lines / kGroupLines + 1);
}

void LogLineEnds::squeeze() {
    lengths_.squeeze();
    groupStarts_.shrink_to_fit();
}

void LogLineEnds::clear() {
    lengths_.clear();
    groupStarts_.clear();
    total_ = 0;
}

void LogLineEnds::push(quint32 length) {
    if (lengths_.size() % kGroupLines == 0)
        groupStarts_.push_back(total_);
    lengths_.push(length);
    total_ += length;
}

void LogLineEnds::popBack() {
    total_ -= lengths_.at(lengths_.size() - 1);
    lengths_.popBack();
    if (lengths_.size() % kGroupLines == 0)
        groupStarts_.pop_back();
}

quint32 LogLineEnds::start(size_t k) const {
    // The last line, the one that grows as it arrives, is asked for most.
    if (k + 1 == lengths_.size())
        return total_ - lengths_.at(k);
    const size_t group = k / kGroupLines;
    quint32 at = groupStarts_[group];
    const size_t first = group * kGroupLines;
    // Lines that long are few, and the bytes of short ones are summed without a branch.
    bool anyAside = false;
    for (size_t j = first; j < k; ++j) {
        const quint8 code = lengths_.code(j);
        anyAside |= code == LogByteColumn<quint32>::kAside;
        at += code;
    }
    if (!anyAside)
        return at;
    at = groupStarts_[group];
    auto lengths = lengths_.readerFrom(first);
    for (size_t j = first; j < k; ++j)
        at += lengths.next();
    return at;
}

void LogLineEnds::extendEnds(std::vector<quint32>& ends) const {
    const size_t from = ends.size();
    if (from >= lengths_.size())
        return;
    ends.resize(lengths_.size());
    quint32 at = from == 0 ? 0 : ends[from - 1];
    if (!lengths_.anyAside()) { // no line of the segment is long: its bytes are its lengths
        const quint8* const codes = lengths_.codes();
        for (size_t k = from; k < ends.size(); ++k)
            ends[k] = at += codes[k];
        return;
    }
    auto lengths = lengths_.readerFrom(from);
    for (size_t k = from; k < ends.size(); ++k) {
        at += lengths.next();
        ends[k] = at;
    }
}
