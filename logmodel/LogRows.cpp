/*
 * Keeps the row total of a log and finds the row where a line starts, or the line at a row. Each
 * line passes through count, which enters it in the width and byte histograms whatever the mode,
 * so setMode, setColumns and setPrefixCells only have recount sum them again. Row positions come
 * from blockStarts_, cut back when a line or the layout changes and extended on demand by
 * rowOfLine and lineAtRow. Those two read the store, so it must still hold the counted lines as
 * they were when counted.
 */
#include "LogRows.h"

#include "LogLine.h"

#include <algorithm>

LogRows::LogRows(int columns) : columns_(qMax(1, columns)), blockStarts_{0} {
    // Masking a code with kWidthLimit gives at most kWidthLimit, so these sizes let count index
    // without a bounds check.
    for (auto& byMode : widthCount_)
        for (std::vector<qint64>& counts : byMode)
            counts.assign(size_t(LogLine::kWidthLimit) + 1, 0);
    tabulate();
}

void LogRows::tabulate() {
    for (const bool arrived : {false, true}) {
        std::vector<quint16>& rows = rowsBySize_[arrived];
        rows.resize(kTabledSizes);
        for (int size = 0; size < kTabledSizes; ++size)
            rows[size_t(size)] = quint16(rowsOfSize(size, arrived));
    }
}

int LogRows::rowsOfSize(qsizetype size, bool arrived) const {
    const int prefix = arrived ? prefixCells_ : 0;
    if (mode_ == LogTextMode::Hex)
        return LogLine::hexRows(size, columns_, prefix);
    // Outside Hex the size is a table index below 4096 or was masked out of a 16-bit code, so the
    // cast loses nothing.
    return LogLine::nominalRows(quint16(size), columns_, prefix);
}

template <LogTextMode Mode> qsizetype LogRows::sizeIn(const Line& line) {
    if constexpr (Mode == LogTextMode::Styled)
        return line.code & LogLine::kWidthLimit;
    else if constexpr (Mode == LogTextMode::Raw)
        return line.rawCode & LogLine::kWidthLimit;
    else
        return line.bytes;
}

qsizetype LogRows::sizeOf(const Line& line) const {
    switch (mode_) {
    case LogTextMode::Styled:
        return sizeIn<LogTextMode::Styled>(line);
    case LogTextMode::Raw:
        return sizeIn<LogTextMode::Raw>(line);
    case LogTextMode::Hex:
        break;
    }
    return sizeIn<LogTextMode::Hex>(line);
}

LogRows::Line LogRows::lineOf(const LogStore& store, int line) const {
    return Line{codes_.code(line), codes_.rawCode(line), store.bytes(line).size(),
                store.hasArrival(line)};
}

int LogRows::nominalRows(const Line& line) const {
    const qsizetype size = sizeOf(line);
    if (size < kTabledSizes)
        return rowsBySize_[line.arrived][size_t(size)];
    return rowsOfSize(size, line.arrived);
}

bool LogRows::rowsAreNominal(const Line& line) const {
    switch (mode_) {
    case LogTextMode::Styled:
        return LogLine::rowsAreNominal(line.code);
    case LogTextMode::Raw:
        return LogLine::rowsAreNominal(line.rawCode);
    case LogTextMode::Hex:
        break;
    }
    return true;
}

void LogRows::setMode(LogTextMode mode) {
    if (mode == mode_)
        return;
    mode_ = mode;
    recount();
}

// `by` is 1 or -1. A line must be taken out with the codes, byte count and arrival it was counted
// in with, or the histograms and total_ no longer match the lines.
void LogRows::count(const Line& line, int by) {
    widthCount_[0][line.arrived][line.code & LogLine::kWidthLimit] += by;
    widthCount_[1][line.arrived][line.rawCode & LogLine::kWidthLimit] += by;
    std::vector<qint64>& lengths = lengthCount_[line.arrived];
    // The byte histogram grows to the longest line seen: a first line of 10 bytes makes 11
    // entries, for 0 to 10.
    if (size_t(line.bytes) >= lengths.size())
        lengths.resize(size_t(line.bytes) + 1, 0);
    lengths[size_t(line.bytes)] += by;
    total_ += by * nominalRows(line);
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

void LogRows::recount() {
    // The table still holds rows for the old mode, width or prefix, and nominalRows and sumRows
    // read it, so it is rebuilt on each recount.
    tabulate();
    total_ = 0;
    for (const bool arrived : {false, true}) {
        // Lines counted by what decides their rows under the mode: width, or byte count.
        const std::vector<qint64>& counts = mode_ == LogTextMode::Hex
                                                ? lengthCount_[arrived]
                                                : widthCount_[mode_ == LogTextMode::Raw][arrived];
        for (size_t size = 0; size < counts.size(); ++size)
            if (counts[size])
                total_ += counts[size] * rowsOfSize(qsizetype(size), arrived);
    }
    // Only the start of block 0, which is 0, holds under any layout.
    blockStarts_.resize(1);
}

void LogRows::add(int index, const Line& line) {
    count(line, 1);
    codes_.push(line.code, line.rawCode);
    lines_ = index + 1;
    // Starts up to the line's own block sum only lines before it and stay valid: for index 5000
    // that is 5000 / 4096 + 1 = 2 entries. The min keeps resize from adding zeros for blocks not
    // summed yet.
    blockStarts_.resize(std::min(blockStarts_.size(), size_t(index / kBlockLines) + 1));
}

void LogRows::remove(int index, const Line& line) {
    count(line, -1);
    codes_.popBack();
    lines_ = index;
    blockStarts_.resize(std::min(blockStarts_.size(), size_t(index / kBlockLines) + 1));
}

void LogRows::clear() {
    // Zeroed rather than emptied, since count indexes these without growing them, unlike the byte
    // histograms below.
    for (auto& byMode : widthCount_)
        for (std::vector<qint64>& counts : byMode)
            std::fill(counts.begin(), counts.end(), 0);
    for (std::vector<qint64>& counts : lengthCount_)
        counts.clear();
    total_ = 0;
    lines_ = 0;
    codes_.clear();
    blockStarts_.resize(1);
}

void LogRows::setWidthCodes(int index, quint16 code, quint16 rawCode, const LogStore& store) {
    // The old codes are read and counted out before codes_ changes, as lineOf takes them from
    // there.
    Line line = lineOf(store, index);
    count(line, -1);
    line.code = code;
    line.rawCode = rawCode;
    count(line, 1);
    codes_.set(index, code, rawCode);
    blockStarts_.resize(std::min(blockStarts_.size(), size_t(index / kBlockLines) + 1));
}

// The mode is chosen once for all the lines, not for each of millions.
qint64 LogRows::rowsOf(int first, int last, const LogStore& store) const {
    switch (mode_) {
    case LogTextMode::Styled:
        return sumRows<LogTextMode::Styled>(first, last, store);
    case LogTextMode::Raw:
        return sumRows<LogTextMode::Raw>(first, last, store);
    case LogTextMode::Hex:
        break;
    }
    return sumRows<LogTextMode::Hex>(first, last, store);
}

template <LogTextMode Mode>
qint64 LogRows::sumRows(int first, int last, const LogStore& store) const {
    qint64 rows = 0;
    const auto add = [&rows, this](qsizetype size, bool arrived) {
        rows +=
            size < kTabledSizes ? rowsBySize_[arrived][size_t(size)] : rowsOfSize(size, arrived);
    };
    // Only what decides the rows under the mode is read: the codes, or the byte counts.
    if constexpr (Mode == LogTextMode::Hex) {
        store.forEachLength(first, last, add);
    } else {
        // The code reader and the arrival pass both start at `first` and advance one line per
        // call, which keeps each code with its own line's arrival.
        store.forEachArrival(
            first, last,
            [&add, codes = codes_.readerFrom(first, Mode == LogTextMode::Raw)](
                bool arrived) mutable { add(codes.next() & LogLine::kWidthLimit, arrived); });
    }
    return rows;
}

// Makes blockStarts_ hold the starts of the first `blocks` + 1 blocks, as far as whole blocks of
// counted lines reach.
void LogRows::extendBlocks(int blocks, const LogStore& store) {
    // A last block that is not full is left out, as lines added to it would change its sum: with
    // 5000 lines, the starts of blocks 0 and 1 are the most that is cached.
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
    // A line that starts at row 10 and takes 3 rows holds rows 10 to 12: for row 12 the sum 13
    // ends the walk, for row 13 it moves on. The range's last line is taken without counting its
    // rows.
    for (; line < last; ++line) {
        const qint64 rows = nominalRows(lineOf(store, line));
        if (start + rows > row)
            break;
        start += rows;
    }
    *lineRow = start;
    return std::max(0, line);
}
