/*
 * Walks the sent lines by one index, which add() resets before prepending shifts them.
 */
#include "SendHistory.h"

void SendHistory::add(const QString& line) {
    endWalk();
    if (line.isEmpty() || (!lines_.isEmpty() && lines_.first() == line))
        return;
    lines_.prepend(line);
    if (lines_.size() > kKept)
        lines_.removeLast();
}

std::optional<QString> SendHistory::older(const QString& shown) {
    // From the draft, -1 + 1 is 0, so an empty history returns here with no draft saved.
    if (at_ + 1 >= lines_.size())
        return std::nullopt;
    if (at_ < 0)
        draft_ = shown;
    ++at_;
    return lines_.at(at_);
}

std::optional<QString> SendHistory::newer() {
    if (at_ < 0)
        return std::nullopt;
    --at_;
    return at_ < 0 ? draft_ : lines_.at(at_);
}

void SendHistory::endWalk() {
    at_ = -1;
    draft_.clear();
}
