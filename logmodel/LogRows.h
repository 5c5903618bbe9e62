#pragma once

// Where each line of the log starts, counted in rows at the view's width, without laying out every
// line. A line's row count follows from its width in cells (LogLine::nominalRows), so the total is
// kept from a histogram of widths (lines with and without an arrival prefix apart), and a change
// of width, or showing the prefixes, recounts the histogram, not the lines. Lines shown raw or as
// dumps have their own histograms (of raw widths, of byte counts), so switching how lines show
// recounts too.
// Row numbers of lines are summed per block of 4096 lines when first asked and cached until the
// width changes or the block does. The width codes of the lines counted in are kept here
// (LogWidthCodes), as they were counted.

#include "LogShownText.h"
#include "LogStore.h"
#include "LogWidthCodes.h"

#include <vector>

class LogRows {
public:
    explicit LogRows(int columns = 80);

    int columns() const { return columns_; }
    // Recounts for a new width; cheap, the per-block sums are rebuilt only when asked.
    void setColumns(int columns);
    // Cells of the prefix shown before the lines that arrived (LogStore::hasArrival); 0 when no
    // prefix is shown. Recounts as setColumns does.
    void setPrefixCells(int cells);
    int prefixCells() const { return prefixCells_; }
    // How lines show; recounts as setColumns does.
    void setMode(LogTextMode mode);
    LogTextMode mode() const { return mode_; }
    // What a line's rows follow from: its width codes (shown and raw), its byte count, and
    // whether it arrived.
    struct Line {
        quint16 code = 0;
        quint16 rawCode = 0;
        qsizetype bytes = 0;
        bool arrived = false;
    };
    // Counted line `line` as counted, its byte count and arrival read from `store`.
    Line lineOf(const LogStore& store, int line) const;
    // The width codes counted for line `line` (0 <= line < lines counted in).
    quint16 widthCode(int line) const { return codes_.code(line); }
    quint16 rawWidthCode(int line) const { return codes_.rawCode(line); }
    // Rows of `line` under the mode, exact unless rowsAreNominal says otherwise.
    int nominalRows(const Line& line) const;
    bool rowsAreNominal(const Line& line) const;
    // Counts line `index` in, keeping its codes; lines are counted in and out at the end.
    void add(int index, const Line& line);
    void remove(int index, const Line& line);
    void clear();
    // Counts counted line `index` again with new width codes (measured in another font).
    void setWidthCodes(int index, quint16 code, quint16 rawCode, const LogStore& store);

    // Rows of all lines counted in.
    qint64 total() const { return total_; }
    // Rows before line `line` (0 <= line <= counted lines).
    qint64 rowOfLine(int line, const LogStore& store);
    // The line that row `row` falls in, clamped to the counted lines (of which there is at
    // least one); *lineRow is set to the row that line starts at.
    int lineAtRow(qint64 row, const LogStore& store, qint64* lineRow);

private:
    static constexpr int kBlockLines = 4096;
    // Sizes (widths, or byte counts for dumps) up to this have their rows looked up in a table.
    static constexpr int kTabledSizes = 4096;
    qint64 rowsOf(int first, int last, const LogStore& store) const;
    // What decides a line's rows under the mode: its width as shown, or raw, or its byte count.
    qsizetype sizeOf(const Line& line) const;
    template <LogTextMode Mode> static qsizetype sizeIn(const Line& line);
    template <LogTextMode Mode> qint64 sumRows(int first, int last, const LogStore& store) const;
    int rowsOfSize(qsizetype size, bool arrived) const;
    void tabulate();
    void extendBlocks(int blocks, const LogStore& store);
    void recount();
    void count(const Line& line, int by);

    LogWidthCodes codes_;
    int columns_;
    int prefixCells_ = 0;
    LogTextMode mode_ = LogTextMode::Styled;
    int lines_ = 0;
    qint64 total_ = 0;
    // Lines per width in cells (shown, raw) and per byte count: unstamped, arrived.
    std::vector<qint64> widthCount_[2][2];
    std::vector<qint64> lengthCount_[2];
    std::vector<qint64> blockStarts_; // rows before block k, for k < blockStarts_.size()
    // Rows of each size below kTabledSizes, unstamped and arrived, under the mode at this width
    // and prefix: counting the rows of millions of lines is then a lookup a line.
    std::vector<quint16> rowsBySize_[2];
};
