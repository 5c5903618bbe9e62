// Painting the log: only the rows on screen are decoded and laid out.

#include "LogLine.h"
#include "LogView.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
// ASCII glyphs of one cell share the font's pitch, so a run of them is drawn as one string.
bool drawsInRun(const LogGlyph& glyph, const QString& shown) {
    // Tests the shown text, not the received byte, since that is what gets drawn.
    return glyph.cells == 1 && glyph.shownLen == 1 && shown.at(glyph.shownPos).unicode() < 0x80;
}
} // namespace

void LogView::paintEvent(QPaintEvent*) {
    // Comes before the store, the selection and top() are read, so that whatever it changes is in
    // this picture.
    flush();
    ++paints_;
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().brush(QPalette::Base));
    painter.setFont(cells_.font());
    if (store_.count() == 0)
        return;
    TextPos from;
    TextPos to;
    selectionRange(&from, &to);
    const bool selecting = from != to;
    const int rowHeight = cells_.rowHeight();
    const int height = viewport()->height();
    const RowPos first = top();
    int y = 0;
    for (int line = first.line, row = first.row; line < store_.count() && y < height;
         ++line, row = 0) {
        const LogLine layout(store_.bytes(line), cells_, rows_.columns());
        int selFrom = 0;
        int selTo = 0;
        if (selecting && from.line <= line && line <= to.line) {
            selFrom = line == from.line ? from.column : 0;
            selTo = line == to.line ? to.column : INT_MAX;
        }
        // Where row 0 of the line would be, even if scrolled off: starting at row 2 with rows 16
        // high gives -32.
        const int lineTop = y - row * rowHeight;
        for (; row < layout.rows() && y < height; ++row, y += rowHeight)
            paintRow(painter, layout, row, y, selFrom, selTo);
        if (hasFocus() && line == caret().line) {
            const QPoint cell = layout.cellOf(caret().column);
            const qreal x = kMargin + cell.x() * cells_.cellWidth();
            const int caretTop = lineTop + cell.y() * rowHeight;
            // A caret in a row scrolled off above the top is left out. Drawing it after the line's
            // rows keeps a selection's fill from covering it.
            if (caretTop >= lineTop + (first.line == line ? first.row * rowHeight : 0))
                painter.fillRect(QRectF(x, caretTop, 1, rowHeight),
                                 palette().brush(QPalette::Text));
        }
    }
}

void LogView::paintRow(QPainter& painter, const LogLine& layout, int row, int y, int selFrom,
                       int selTo) const {
    const std::vector<LogGlyph>& glyphs = layout.glyphs();
    const QString& shown = layout.shown();
    const qreal cellWidth = cells_.cellWidth();
    const QPalette& colours = palette();
    auto selected = [selFrom, selTo](const LogGlyph& g) {
        // The end is exclusive, so the range 0 to 0 of an unselected line takes in no glyph.
        return g.textPos >= selFrom && g.textPos < selTo;
    };
    int first = 0;
    int last = 0;
    layout.rowGlyphs(row, &first, &last);
    for (int i = first; i < last;) {
        const LogGlyph& start = glyphs[size_t(i)];
        const bool isSelected = selected(start);
        int next = i + 1;
        // A run ends where the selection does, because one pen colour serves the whole string.
        // Other glyphs are drawn singly, each at its own column, so their advance cannot shift
        // what follows.
        if (drawsInRun(start, shown))
            while (next < last && drawsInRun(glyphs[size_t(next)], shown) &&
                   selected(glyphs[size_t(next)]) == isSelected)
                ++next;
        const LogGlyph& stop = glyphs[size_t(next) - 1];
        const qreal x = kMargin + start.column * cellWidth;
        // A run from column 4 whose last glyph is at column 9 and one cell wide covers 9 + 1 - 4 =
        // 6 cells.
        const QRectF cell(x, y, (stop.column + stop.cells - start.column) * cellWidth,
                          cells_.rowHeight());
        if (isSelected)
            painter.fillRect(cell, colours.brush(QPalette::Highlight));
        painter.setPen(colours.color(isSelected ? QPalette::HighlightedText : QPalette::Text));
        // drawText() takes the baseline at this point, hence the ascent added to the row's top.
        painter.drawText(QPointF(x, y + cells_.ascent()),
                         shown.mid(start.shownPos, stop.shownPos + stop.shownLen - start.shownPos));
        i = next;
    }
}
