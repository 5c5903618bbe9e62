// Painting the log: only the rows on screen are decoded and laid out, and searched for the find
// pattern's matches; LogRowPainter paints each.

#include "LogLine.h"
#include "LogRowPainter.h"
#include "LogView.h"

#include <QPaintEvent>
#include <QPainter>

LogRowMarks LogView::marksOf(int line, TextPos from, TextPos to) const {
    LogRowMarks marks;
    if (from != to && from.line <= line && line <= to.line) {
        marks.selFrom = line == from.line ? from.column : 0;
        marks.selTo = line == to.line ? to.column : INT_MAX;
    }
    marks.prefixLength = prefixLength(line);
    const QByteArrayView bytes = store_.bytes(line);
    const qsizetype length = highlight_.length();
    highlight_.scanLine(bytes, [&](qsizetype at) {
        marks.matches.emplace_back(columnOfByte(line, bytes, int(at)),
                                   columnOfByte(line, bytes, int(at + length)));
    });
    return marks;
}

// Paints the rows that meet the region asked for, and the rows beside them whose glyphs beyond
// ASCII may reach into it; Qt clips the painting to the region.
void LogView::paintEvent(QPaintEvent* event) {
    flush();
    QPainter painter(viewport());
    LogRowPainter rows(painter, cells_, palette(), kMargin);
    const QRect area = event->rect();
    rows.fillBackground(event->region());
    if (store_.count() == 0)
        return;
    TextPos from;
    TextPos to;
    selection_.range(*this, &from, &to);
    const int rowHeight = cells_.rowHeight();
    const int bandEnd = qMin(viewport()->height(), area.bottom() + 1 + rowHeight);
    const RowPos first = top();
    int y = 0;
    for (int line = first.line, row = first.row; line < store_.count() && y < bandEnd;
         ++line, row = 0) {
        const int lineTop = y - row * rowHeight;
        const int lineEnd = lineTop + rowsOf(line) * rowHeight;
        const int reach = store_.widthCode(line) & LogLine::kFontBit ? rowHeight : 0;
        if (lineEnd <= area.top() - reach || lineTop > area.bottom() + reach) {
            y = lineEnd;
            continue;
        }
        const LogLine layout = layoutOf(line);
        const LogRowMarks marks = marksOf(line, from, to);
        for (; row < layout.rows() && y < bandEnd; ++row, y += rowHeight)
            if (y + rowHeight > area.top() - reach && y <= area.bottom() + reach)
                rows.paintRow(layout, row, y, marks);
        if (hasFocus() && line == caret().line) {
            const QPoint cell = layout.cellOf(caret().column);
            const int caretTop = lineTop + cell.y() * rowHeight;
            if (caretTop >= lineTop + (first.line == line ? first.row * rowHeight : 0))
                rows.paintCaret(cell.x(), caretTop);
        }
    }
}
