/*
 * Converts between line numbers and display rows using counts of lines per width, a running total
 * and cached rows at block starts. add and remove adjust the counts and total and cut the cache
 * back, while a new column count or prefix recomputes the total from the counts. The row queries
 * extend the cache from the store, then walk within one block, so the store must hold the lines
 * counted in.
 */
#include "LogRows.h"

#include "LogLine.h"

#include <algorithm>

// blockStarts_ keeps its first entry, 0, for good, so back() is valid even with no lines.
LogRows::LogRows(int columns) : columns_(qMax(1, columns)), blockStarts_{0} {
    for (std::vector<qint64>& counts : widthCount_)
        counts.assign(size_t(LogLine::kWidthLimit) + 1, 0);
}

int LogRows::rowsOfCode(quint16 code, bool arrived) const {
    return LogLine::nominalRows(code, columns_, arrived ? prefixCells_ : 0);
}

void LogRows::setColumns(int columns) {
    columns = qMax(1, columns);
    if (columns == columns_)
        return;
    columns_ = columns;
    recount();
}

void LogRows::setPrefixCells(int cells) {
    if (cells == prefixCells_)
        return;
    prefixCells_ = cells;
    recount();
}

// The cost grows with the number of widths, not of lines: a width held by 1000 lines at 2 rows
// each adds 2000.
void LogRows::recount() {
    total_ = 0;
    for (const bool arrived : {false, true}) {
        const std::vector<qint64>& counts = widthCount_[arrived];
        for (size_t width = 0; width < counts.size(); ++width)
            if (counts[width])
                total_ += counts[width] * rowsOfCode(quint16(width), arrived);
    }
    blockStarts_.resize(1);
}

void LogRows::add(int line, quint16 code, bool arrived) {
    ++widthCount_[arrived][code & LogLine::kWidthLimit];
    total_ += rowsOfCode(code, arrived);
    lines_ = line + 1;
    blockStarts_.resize(std::min(blockStarts_.size(), size_t(line / kBlockLines) + 1));
}

// Needs the same code and arrived flag as the add it undoes, or the counts drift.
void LogRows::remove(int line, quint16 code, bool arrived) {
    --widthCount_[arrived][code & LogLine::kWidthLimit];
    total_ -= rowsOfCode(code, arrived);
    lines_ = line;
    blockStarts_.resize(std::min(blockStarts_.size(), size_t(line / kBlockLines) + 1));
}

void LogRows::clear() {
    for (std::vector<qint64>& counts : widthCount_)
        std::fill(counts.begin(), counts.end(), 0);
    total_ = 0;
    lines_ = 0;
    blockStarts_.resize(1);
}

qint64 LogRows::rowsOf(int first, int last, const LogStore& store) const {
    qint64 rows = 0;
    const int columns = columns_;
    const int prefixCells = prefixCells_;
    store.forEachWidthCode(first, last, [&rows, columns, prefixCells](quint16 code, bool arrived) {
        rows += LogLine::nominalRows(code, columns, arrived ? prefixCells : 0);
    });
    return rows;
}

// Makes blockStarts_ hold the starts of the first `blocks` + 1 blocks, as far as whole blocks of
// counted lines reach.
void LogRows::extendBlocks(int blocks, const LogStore& store) {
    // A block not yet full is left out, since its sum would change with the next line: 10000 lines
    // allow 2 whole blocks.
    blocks = std::min(blocks, lines_ / kBlockLines);
    while (int(blockStarts_.size()) <= blocks) {
        const int block = int(blockStarts_.size()) - 1;
        blockStarts_.push_back(blockStarts_.back() +
                               rowsOf(block * kBlockLines, (block + 1) * kBlockLines, store));
    }
}

qint64 LogRows::rowOfLine(int line, const LogStore& store) {
    line = qBound(0, line, lines_);
    const int block = line / kBlockLines;
    extendBlocks(block, store);
    return blockStarts_[size_t(block)] + rowsOf(block * kBlockLines, line, store);
}

int LogRows::lineAtRow(qint64 row, const LogStore& store, qint64* lineRow) {
    // Only as many blocks as the row needs are summed.
    while (blockStarts_.back() <= row && int(blockStarts_.size()) - 1 < lines_ / kBlockLines)
        extendBlocks(int(blockStarts_.size()), store);
    // Finds the last block starting at or before row, which must not be negative.
    const auto after = std::upper_bound(blockStarts_.begin(), blockStarts_.end(), row);
    const int block = int(after - blockStarts_.begin()) - 1;
    int line = block * kBlockLines;
    qint64 start = blockStarts_[size_t(block)];
    const int last = std::min(lines_, line + kBlockLines) - 1;
    // With lines of 2, 1 and 3 rows from row 0, row 4 passes the first two and stops at the third,
    // whose start is 3.
    for (; line < last; ++line) {
        const qint64 rows = rowsOfCode(store.widthCode(line), store.hasArrival(line));
        if (start + rows > row)
            break;
        start += rows;
    }
    *lineRow = start;
    return std::max(0, line);
}
