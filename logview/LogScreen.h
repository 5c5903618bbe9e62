#pragma once

// What the log's viewport shows, row by row, and what changed from one such picture to the next:
// how many rows the text moved, and the rectangles that must be painted anew. The view keeps the
// picture its last catch-up left on screen; at the next one it compares it with the picture of
// now, moves the pixels of rows that only moved, and asks for a paint of the rows that differ.
// Whatever else asks for a paint of a region (an overlay, a highlight) is painted as asked: the
// view paints any region from its current state, and the pixels it moves go with the text they
// show.
//
// Qt keeps the promise this rests on: outside the regions waiting to be painted, the viewport
// shows the picture last kept. A paint of everything keeps it for any picture; a scroll moves the
// waiting regions along with the pixels.

#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QtGlobal>

#include <vector>

// One row of the viewport: a row of a line, or nothing below the last line.
struct LogScreenRow {
    int line = -1; // -1: below the text
    int row = 0;
    int selFrom = 0; // the selected part of the line, as the painter takes it
    int selTo = 0;
    int caretColumn = -1; // the caret's cell on this row, -1 for none
    int cells = 0;        // how far from the left its glyphs and caret reach, in cells
    bool loose = false;   // glyphs beyond ASCII, which may reach out of their row
    bool samePlace(const LogScreenRow& o) const { return line == o.line && row == o.row; }
    bool operator==(const LogScreenRow& o) const {
        return samePlace(o) && selFrom == o.selFrom && selTo == o.selTo &&
               caretColumn == o.caretColumn;
    }
};

class LogScreen {
public:
    // Unknown: the next catch-up repaints everything.
    LogScreen() = default;
    // A viewport of `size` showing rows `rowHeight` high and `columns` cells wide, no line yet.
    LogScreen(bool following, int columns, int rowHeight, QSize size);

    // Puts rows `firstRow` on of line `line` (`rows` rows, width code `widthCode` of its text
    // shown after `prefixCells` cells of arrival time) into the next rows of the screen, with the
    // part [selFrom, selTo) selected and the caret at `caretCell` (x its cell, y its row; y -1 for
    // none). False once the screen is full.
    bool addLine(int line, int firstRow, int rows, quint16 widthCode, int selFrom, int selTo,
                 QPoint caretCell, int prefixCells = 0);

    bool isValid() const { return valid_; }
    const std::vector<LogScreenRow>& rows() const { return rows_; }

    // How the viewport goes from showing `was` to showing this: all of it painted anew, or the
    // pixels moved up by `scroll` rows (down when negative) and then `repaint` painted. Lines
    // from `firstChangedLine` on are taken as changed wherever they are.
    struct Changes {
        bool all = false;
        int scroll = 0;
        QRegion repaint;
    };
    Changes changesSince(const LogScreen& was, int firstChangedLine, qreal cellWidth,
                         int margin) const;

private:
    int scrolledRows(const LogScreen& was) const;
    bool isSame(const LogScreen& was, int slot, int shift, int firstChangedLine) const;
    QRect changedRect(const LogScreen& was, int slot, int shift, qreal cellWidth, int margin) const;

    bool valid_ = false;
    bool following_ = false;
    int columns_ = 0;
    int rowHeight_ = 0;
    QSize size_;
    std::vector<LogScreenRow> rows_; // top down; the last may be partly in view
    int filled_ = 0;
};
