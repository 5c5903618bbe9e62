#pragma once

// Where each line of the log starts in the log's text, the lines joined by '\n', counted in UTF-16
// units of each line's text as a given function decodes it. Built for ten million lines and
// more: the lengths are summed per block of kBlockLines lines (8 bytes a block), so a line's start
// is a binary search over the blocks and at most kBlockLines - 1 lines decoded again in one. The
// lines of the last, open block keep their lengths, so the growing last line is replaced in
// constant time. Offsets are 64-bit: the index itself has no limit.
//
// A line "spans" its length plus one: the '\n' after it, which the last line has not, so the text
// is one shorter than the spans of all its lines.

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class LogTextOffsets {
public:
    // The text of line `line` of the log; called only for lines counted in.
    using LineText = std::function<QString(int line)>;

    explicit LogTextOffsets(LineText lineText);

    // Lines counted in.
    int lines() const { return sealedLines() + int(openEnds_.size()); }
    // Characters of the counted lines joined by '\n'; 0 without lines.
    qint64 length() const { return lines() == 0 ? 0 : spanEnd() - 1; }

    // Counts the next line in, `length` UTF-16 units long.
    void append(int length);
    // Counts lines lines() .. `lines` - 1 in, decoding each; nothing when `lines` <= lines().
    void extendTo(int lines);
    // Forgets the lines from `lines` on (they changed or went); nothing when `lines` >= lines().
    // Lines before `lines` must be as they were counted.
    void truncate(int lines);

    // Where line `line` starts (0 <= line <= lines(); lines() gives where a next line would start).
    qint64 lineStart(int line) const;
    // UTF-16 units of line `line` (0 <= line < lines()).
    int lineLength(int line) const;
    // The line whose text or '\n' holds `offset`, the last line for length(); lines() > 0 and
    // 0 <= offset <= length().
    int lineAt(qint64 offset) const;
    // The first line that starts at or after `offset` (lines() when none does).
    int firstLineFrom(qint64 offset) const;

private:
    static constexpr int kBlockLines = 64;

    int sealedLines() const { return int(blockStarts_.size() - 1) * kBlockLines; }
    qint64 spanEnd() const {
        return blockStarts_.back() + (openEnds_.empty() ? 0 : openEnds_.back());
    }
    int span(int line) const { return int(lineText_(line).size()) + 1; }

    LineText lineText_;
    // Where each sealed block starts, and last where the open block starts.
    std::vector<qint64> blockStarts_{0};
    // For each line of the open block, where its span ends, from the block's start.
    std::vector<qint64> openEnds_;
};
