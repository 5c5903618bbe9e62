/*
 * Packs arrival times into byte codes and sums them back within a group; push and pop keep last_
 * current, so the newest line needs no sum.
 */
#include "LogArrivalSteps.h"

void LogArrivalSteps::reserve(size_t lines) {
    steps_.reserve(lines);
    groupTimes_.reserve(lines / kGroupLines + 1);
}

void LogArrivalSteps::squeeze() {
    steps_.squeeze();
    groupTimes_.shrink_to_fit();
}

void LogArrivalSteps::clear() {
    steps_.clear();
    groupTimes_.clear();
    last_ = 0;
    beforeLastKnown_ = false;
}

void LogArrivalSteps::push(quint32 offset) {
    if (steps_.size() % kGroupLines == 0)
        groupTimes_.push_back(last_);
    beforeLast_ = last_;
    beforeLastKnown_ = true;
    // last_ stays, so the next step counts from the last line that did arrive.
    if (offset == kNone) {
        steps_.pushCode(kUnstamped);
        return;
    }
    // After 1000, 1253 is step 253; 1254 would collide with kUnstamped and goes aside. Testing the
    // order first keeps the unsigned subtraction from wrapping.
    if (offset >= last_ && offset - last_ < kUnstamped)
        steps_.pushCode(quint8(offset - last_));
    else
        steps_.pushAside(offset);
    last_ = offset;
}

void LogArrivalSteps::popBack() {
    const size_t k = steps_.size() - 1;
    // Only one step back is remembered, so a second pop in a row takes the group's time or sums.
    if (beforeLastKnown_)
        last_ = beforeLast_;
    else if (k % kGroupLines == 0)
        last_ = groupTimes_.back();
    else
        last_ = timeThrough(k - 1);
    beforeLastKnown_ = false;
    steps_.popBack();
    if (k % kGroupLines == 0)
        groupTimes_.pop_back();
}

quint32 LogArrivalSteps::timeThrough(size_t k) const {
    const size_t first = k - k % kGroupLines;
    quint32 time = groupTimes_[first / kGroupLines];
    auto steps = steps_.readerFrom(first);
    for (size_t j = first; j <= k; ++j) {
        // Peeked before next() moves on: the code tells a whole time from a step.
        const quint8 code = steps.peek();
        const quint32 step = steps.next();
        if (code == LogByteColumn<quint32>::kAside)
            time = step;
        else if (code != kUnstamped)
            time += step;
    }
    return time;
}

quint32 LogArrivalSteps::at(size_t k) const {
    if (!stamped(k))
        return kNone;
    return k + 1 == steps_.size() ? last_ : timeThrough(k);
}
