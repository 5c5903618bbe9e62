#pragma once

// When each line of a store's segment arrived, as milliseconds after the segment's base: each line
// as its step from the line that arrived before it in one byte, a step too large (or a clock set
// back) as the time itself aside (LogByteColumn.h), and the time before every 64th line, so that
// a line's time is a sum of at most 63 steps. A board's lines mostly come less than a quarter of a
// second apart; about 1.06 bytes a line against the 4 of a time each.

#include "LogByteColumn.h"

#include <QtGlobal>

#include <vector>

class LogArrivalSteps {
public:
    static constexpr size_t kGroupLines = 64;
    // The time of a line nobody received.
    static constexpr quint32 kNone = 0xffffffff;

    size_t size() const { return steps_.size(); }
    void reserve(size_t lines);
    void squeeze();
    void clear();

    // Adds a line that arrived `offset` ms after the base, or kNone.
    void push(quint32 offset);
    void popBack();

    quint32 at(size_t k) const;
    bool stamped(size_t k) const { return steps_.code(k) != kUnstamped; }

    // Reads whether lines from `k` on arrived, in order.
    class StampReader {
    public:
        StampReader(const LogByteColumn<quint32>& steps, size_t k) : steps_(steps.readerFrom(k)) {}
        bool next() {
            const bool stamped = steps_.peek() != kUnstamped;
            steps_.next();
            return stamped;
        }

    private:
        LogByteColumn<quint32>::Reader steps_;
    };
    StampReader stampsFrom(size_t k) const { return StampReader(steps_, k); }

private:
    // The byte of a line without a time; steps are below it.
    static constexpr quint8 kUnstamped = 0xfe;

    // The time of the last line up to line k (itself included) that arrived; 0 before any.
    quint32 timeThrough(size_t k) const;

    LogByteColumn<quint32> steps_;
    std::vector<quint32> groupTimes_; // the time before line g * kGroupLines
    quint32 last_ = 0;                // the time of the last line that arrived
    // The time before the last line, while known: a line that grows as it arrives is removed and
    // added again, and again, and what it was added after need not be summed each time.
    quint32 beforeLast_ = 0;
    bool beforeLastKnown_ = false;
};
