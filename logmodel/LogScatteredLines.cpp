#include "LogScatteredLines.h"

#include <algorithm>

LogScatteredLines::Run LogScatteredLines::within(int first, int end) const {
    catchUp();
    const auto before = [](const Line& line, int at) { return line.line < at; };
    const auto from = std::lower_bound(lines_.cbegin(), lines_.cend(), first, before);
    const auto to = std::lower_bound(from, lines_.cend(), end, before);
    return Run{lines_.data() + (from - lines_.cbegin()), lines_.data() + (to - lines_.cbegin())};
}

void LogScatteredLines::catchUp() const {
    // Lines are removed only at the end: those below the fewest the store held since are as read.
    const qint64 removed = store_.removedLines() - removedSeen_;
    removedSeen_ = store_.removedLines();
    read_ = int(qBound(qint64(0), read_ - removed, qint64(store_.count())));
    lines_.erase(std::lower_bound(lines_.begin(), lines_.end(), read_,
                                  [](const Line& line, int at) { return line.line < at; }),
                 lines_.end());
    store_.readLines(read_, [this](const LogStore::ReadLine& line) {
        if (!line.arrived || (line.marks & LogStore::Own))
            return; // shows its bytes as they are
        if (line.startsWithin || line.shows.apart)
            lines_.push_back(Line{line.index, line.startsWithin});
    });
    read_ = store_.count();
}
