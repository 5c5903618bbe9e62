#pragma once

// Where each line of the log starts, counted in rows at the view's width, without laying out every
// line. A line's row count follows from its width in cells (LogLine::nominalRows), so the total is
// kept from a histogram of widths and a change of width recounts the histogram, not the lines.
// Row numbers of lines are summed per block of 4096 lines when first asked and cached until the
// width changes or the block does.

#include "LogStore.h"

#include <vector>

class LogRows {
public:
    explicit LogRows(int columns = 80);

    int columns() const { return columns_; }
    // Recounts for a new width; cheap, the per-block sums are rebuilt only when asked.
    void setColumns(int columns);
    // Counts line `line` of width code `code` in; lines are counted in and out at the end.
    void add(int line, quint16 code);
    void remove(int line, quint16 code);
    void clear();

    // Rows of all lines counted in.
    qint64 total() const { return total_; }
    // Rows before line `line` (0 <= line <= counted lines).
    qint64 rowOfLine(int line, const LogStore& store);
    // The line that row `row` falls in, clamped to the counted lines (of which there is at
    // least one); *lineRow is set to the row that line starts at.
    int lineAtRow(qint64 row, const LogStore& store, qint64* lineRow);

private:
    static constexpr int kBlockLines = 4096;
    qint64 rowsOf(int first, int last, const LogStore& store) const;
    void extendBlocks(int blocks, const LogStore& store);

    int columns_;
    int lines_ = 0;
    qint64 total_ = 0;
    std::vector<qint64> widthCount_;  // lines per width in cells
    std::vector<qint64> blockStarts_; // rows before block k, for k < blockStarts_.size()
};
