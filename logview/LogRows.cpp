#include "LogRows.h"

#include "LogLine.h"

#include <algorithm>

LogRows::LogRows(int columns)
    : columns_(qMax(1, columns)),
      widthCount_(size_t(LogLine::kWidthLimit) + 1, 0), blockStarts_{0} {}

void LogRows::setColumns(int columns) {
    columns = qMax(1, columns);
    if (columns == columns_)
        return;
    columns_ = columns;
    total_ = 0;
    for (size_t width = 0; width < widthCount_.size(); ++width)
        if (widthCount_[width])
            total_ += widthCount_[width] * LogLine::nominalRows(quint16(width), columns_);
    blockStarts_.resize(1);
}

void LogRows::add(int line, quint16 code) {
    ++widthCount_[code & LogLine::kWidthLimit];
    total_ += LogLine::nominalRows(code, columns_);
    lines_ = line + 1;
    blockStarts_.resize(std::min(blockStarts_.size(), size_t(line / kBlockLines) + 1));
}

void LogRows::remove(int line, quint16 code) {
    --widthCount_[code & LogLine::kWidthLimit];
    total_ -= LogLine::nominalRows(code, columns_);
    lines_ = line;
    blockStarts_.resize(std::min(blockStarts_.size(), size_t(line / kBlockLines) + 1));
}

void LogRows::clear() {
    std::fill(widthCount_.begin(), widthCount_.end(), 0);
    total_ = 0;
    lines_ = 0;
    blockStarts_.resize(1);
}

qint64 LogRows::rowsOf(int first, int last, const LogStore& store) const {
    qint64 rows = 0;
    const int columns = columns_;
    store.forEachWidthCode(first, last, [&rows, columns](quint16 code) {
        rows += LogLine::nominalRows(code, columns);
    });
    return rows;
}

// Makes blockStarts_ hold the starts of the first `blocks` + 1 blocks, as far as whole blocks of
// counted lines reach.
void LogRows::extendBlocks(int blocks, const LogStore& store) {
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
    const auto after = std::upper_bound(blockStarts_.begin(), blockStarts_.end(), row);
    const int block = int(after - blockStarts_.begin()) - 1;
    int line = block * kBlockLines;
    qint64 start = blockStarts_[size_t(block)];
    const int last = std::min(lines_, line + kBlockLines) - 1;
    for (; line < last; ++line) {
        const qint64 rows = LogLine::nominalRows(store.widthCode(line), columns_);
        if (start + rows > row)
            break;
        start += rows;
    }
    *lineRow = start;
    return std::max(0, line);
}
