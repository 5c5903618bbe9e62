// Where things are on screen: rows counted from the first row shown, walked only as far as asked.

#include "LogLine.h"
#include "LogView.h"

#include <cmath>

// Converts between text positions, wrapped rows and pixels, all relative to the row at the top of
// the view. stepRows() does the walking for scrolling and hit testing and stops at the first or
// last row of the log; it needs at least one line, which its callers here check first. Work grows
// with the distance walked, not with the length of the log.
LogView::RowPos LogView::stepRows(RowPos at, qint64 rows) const {
    const int lastLine = store_.count() - 1;
    while (rows > 0) {
        const int lineRows = rowsOf(at.line);
        if (at.row + rows < lineRows) {
            at.row += int(rows);
            break;
        }
        if (at.line == lastLine) {
            at.row = lineRows - 1;
            break;
        }
        // Uses up the rest of this line and the step into the next. From row 1 of a line of 3
        // rows, going 4 down takes 2 and leaves 2 to go from the next line's row 0.
        rows -= lineRows - at.row;
        at = RowPos{at.line + 1, 0};
    }
    while (rows < 0) {
        if (at.row + rows >= 0) {
            at.row += int(rows);
            break;
        }
        if (at.line == 0) {
            at.row = 0;
            break;
        }
        // Going 4 up from row 1 takes 2 and leaves 2 to go from the last row of the line before.
        rows += at.row + 1;
        at = RowPos{at.line - 1, rowsOf(at.line - 1) - 1};
    }
    return at;
}

// Expects from not to lie after to. Counting stops once limit is reached, so a result of limit or
// more only says that the distance is at least that.
qint64 LogView::rowsBetween(RowPos from, RowPos to, qint64 limit) const {
    if (from.line == to.line)
        return to.row - from.row;
    qint64 rows = rowsOf(from.line) - from.row;
    for (int line = from.line + 1; line < to.line && rows < limit; ++line)
        rows += rowsOf(line);
    return rows + to.row;
}

void LogView::scrollRows(qint64 rows) {
    flush();
    if (store_.count() > 0 && rows != 0)
        setTop(stepRows(top(), rows));
}

// Both ends are included; an empty log gives 0 and -1, so a loop from first to last does nothing.
void LogView::visibleLines(int* first, int* last) {
    flush();
    if (store_.count() == 0) {
        *first = 0;
        *last = -1;
        return;
    }
    const RowPos start = top();
    *first = start.line;
    *last = stepRows(start, pageRows() - 1).line;
}

LogView::TextPos LogView::positionAt(QPoint point) {
    flush();
    if (store_.count() == 0)
        return TextPos();
    const int rowHeight = cells_.rowHeight();
    // Rounds down, not towards zero: with rows 16 high, y = -5 gives row -1, where integer
    // division would give 0.
    const qint64 rows = qint64(std::floor(qreal(point.y()) / rowHeight));
    const RowPos at = stepRows(top(), rows);
    const LogLine layout = layoutOf(at.line);
    return {at.line, layout.positionAt(at.row, (point.x() - kMargin) / cells_.cellWidth())};
}

QRect LogView::characterRect(TextPos pos) {
    flush();
    pos = clamp(pos);
    const RowPos start = top();
    if (store_.count() == 0 || pos.line < start.line)
        return QRect();
    const int rowHeight = cells_.rowHeight();
    const int height = viewport()->height();
    qint64 y = -qint64(start.row) * rowHeight;
    int line = start.line;
    for (; line < pos.line && y < height; ++line)
        y += qint64(rowsOf(line)) * rowHeight;
    // The walk left the viewport before it reached the line.
    if (line != pos.line)
        return QRect();
    const LogLine layout = layoutOf(line);
    const QPoint cell = layout.cellOf(pos.column);
    y += qint64(cell.y()) * rowHeight;
    if (y < 0 || y >= height)
        return QRect();
    const qreal cellWidth = cells_.cellWidth();
    // Cell widths may be fractions, so the rectangle is widened to whole pixels.
    return QRectF(kMargin + cell.x() * cellWidth, qreal(y), cellWidth, rowHeight).toAlignedRect();
}

void LogView::ensureVisible(TextPos pos) {
    flush();
    if (store_.count() == 0)
        return;
    pos = clamp(pos);
    const LogLine layout = layoutOf(pos.line);
    const RowPos at{pos.line, layout.cellOf(pos.column).y()};
    const RowPos start = top();
    const int page = pageRows();
    if (at < start)
        setTop(at);
    else if (rowsBetween(start, at, page) >= page)
        setTop(stepRows(at, -(page - 1)));
}
