/*
 * Keeps running sums of line lengths to turn lines into text offsets and back. append fills the
 * open block and seals it when full, leaving only its start, so lookups inside a sealed block go
 * through lineText_ again, while those in the open block read stored sums. That function must
 * therefore still give counted lines the text they were counted with.
 */
#include "LogTextOffsets.h"

#include <algorithm>

LogTextOffsets::LogTextOffsets(LineText lineText) : lineText_(std::move(lineText)) {
    openEnds_.reserve(kBlockLines);
}

void LogTextOffsets::append(int length) {
    // Lengths 2 and 3 give ends 3 and 7.
    openEnds_.push_back((openEnds_.empty() ? 0 : openEnds_.back()) + length + 1);
    if (int(openEnds_.size()) < kBlockLines)
        return;
    // Taken before the clear, as spanEnd adds the open block's last end.
    blockStarts_.push_back(spanEnd());
    openEnds_.clear();
}

void LogTextOffsets::extendTo(int lines) {
    for (int line = this->lines(); line < lines; ++line)
        append(span(line) - 1);
}

void LogTextOffsets::truncate(int lines) {
    if (lines >= this->lines())
        return;
    lines = qMax(0, lines);
    const size_t block = size_t(lines / kBlockLines);
    if (block + 1 < blockStarts_.size()) {
        // The cut falls in a sealed block, whose lengths were not kept: open it again.
        blockStarts_.resize(block + 1);
        openEnds_.clear();
        extendTo(lines);
        return;
    }
    openEnds_.resize(size_t(lines % kBlockLines));
}

qint64 LogTextOffsets::lineStart(int line) const {
    const size_t block = size_t(line / kBlockLines);
    const int inBlock = line % kBlockLines;
    qint64 start = blockStarts_[block];
    if (block + 1 == blockStarts_.size())
        return start + (inBlock == 0 ? 0 : openEnds_[size_t(inBlock - 1)]);
    for (int i = line - inBlock; i < line; ++i)
        start += span(i);
    return start;
}

int LogTextOffsets::lineLength(int line) const {
    const int inBlock = line - sealedLines();
    if (inBlock < 0)
        return span(line) - 1;
    const qint64 start = inBlock == 0 ? 0 : openEnds_[size_t(inBlock - 1)];
    return int(openEnds_[size_t(inBlock)] - start) - 1;
}

int LogTextOffsets::lineAt(qint64 offset) const {
    const auto after = std::upper_bound(blockStarts_.begin(), blockStarts_.end(), offset);
    const size_t block = size_t(after - blockStarts_.begin()) - 1;
    int line = int(block) * kBlockLines;
    if (block + 1 == blockStarts_.size()) {
        const auto end =
            std::upper_bound(openEnds_.begin(), openEnds_.end(), offset - *(after - 1));
        return qMin(line + int(end - openEnds_.begin()), lines() - 1);
    }
    // Ends within the block, since the offset lies before the next block's start.
    for (qint64 start = blockStarts_[block];; ++line) {
        start += span(line);
        if (start > offset)
            return line;
    }
}

int LogTextOffsets::firstLineFrom(qint64 offset) const {
    if (offset <= 0)
        return 0;
    if (lines() == 0 || offset > length())
        return lines();
    const int line = lineAt(offset);
    // An offset inside a line or on its '\n' gives the next line, which is lines() after the last.
    return lineStart(line) >= offset ? line : line + 1;
}
