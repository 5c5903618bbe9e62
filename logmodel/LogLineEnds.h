#pragma once

// Where each line of a store's segment ends in its text: each line's length in one byte (a long
// line's aside, LogByteColumn.h), and where every 64th line starts, so that a line's place is a
// sum of at most 63 lengths. About 1.06 bytes a line against the 4 of an end offset each.

#include "LogByteColumn.h"

#include <QtGlobal>

#include <vector>

class LogLineEnds {
public:
    static constexpr size_t kGroupLines = 64;

    size_t size() const { return lengths_.size(); }
    bool empty() const { return lengths_.empty(); }
    void reserve(size_t lines);
    void squeeze();
    void clear();

    void push(quint32 length);
    void popBack();

    quint32 start(size_t k) const;
    quint32 length(size_t k) const { return lengths_.at(k); }
    quint32 end(size_t k) const { return start(k) + length(k); }
    // Where the lines after the first ends.size() end, in order, added to `ends`, which holds
    // where those first lines end.
    void extendEnds(std::vector<quint32>& ends) const;

    // Reads the lengths of lines from `k` on, in order.
    LogByteColumn<quint32>::Reader lengthsFrom(size_t k) const { return lengths_.readerFrom(k); }

private:
    LogByteColumn<quint32> lengths_;
    std::vector<quint32> groupStarts_; // where line g * kGroupLines starts
    quint32 total_ = 0;
};
