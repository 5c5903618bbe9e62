#include "LogRowPainter.h"

#include <QGlyphRun>
#include <QVarLengthArray>

namespace {
// ASCII glyphs of one cell share the font's pitch, so a run of them is drawn as one string.
bool drawsInRun(const LogGlyph& glyph, const QString& shown) {
    return glyph.cells == 1 && glyph.shownLen == 1 && shown.at(glyph.shownPos).unicode() < 0x80;
}

// Fills in bands: the raster engine hands one large fill to its thread pool, and waking the pool
// costs more than the fill itself.
void fillBanded(QPainter& painter, const QRect& rect, const QBrush& brush) {
    const int band = qMax(1, (1 << 14) / qMax(1, rect.width()));
    for (int y = rect.top(); y <= rect.bottom(); y += band)
        painter.fillRect(QRect(rect.left(), y, rect.width(), qMin(band, rect.bottom() + 1 - y)),
                         brush);
}

// Draws ASCII glyphs first .. last-1 from the font's glyph table at positions of the grid,
// without shaping; false when the font lacks one of them.
bool drawAscii(QPainter& painter, const LogFontCells& cells, const std::vector<LogGlyph>& glyphs,
               int first, int last, const QString& shown, QPointF origin) {
    QVarLengthArray<quint32, 256> indexes;
    QVarLengthArray<QPointF, 256> positions;
    for (int i = first; i < last; ++i) {
        const quint32 index = cells.asciiGlyph(shown.at(glyphs[size_t(i)].shownPos).unicode());
        if (index == 0)
            return false;
        indexes.append(index);
        positions.append(QPointF((i - first) * cells.cellWidth(), 0));
    }
    QGlyphRun run;
    run.setRawFont(cells.rawFont());
    run.setRawData(indexes.constData(), positions.constData(), int(indexes.size()));
    painter.drawGlyphRun(origin, run);
    return true;
}

// Matches of the find pattern are framed in the selection's colour, so the current match (the
// selection, filled) stands out among them.
QColor matchFrame(const QPalette& colours) {
    QColor colour = colours.color(QPalette::Highlight);
    colour.setAlpha(255);
    return colour;
}

// The arrival-time prefix: the text's colour, dimmed, so the eye finds the text first.
QColor prefixColour(const QPalette& colours) {
    QColor colour = colours.color(QPalette::Text);
    colour.setAlpha(colour.alpha() * 5 / 8);
    return colour;
}

// Where the matches among glyphs first .. last-1 of a row are: a rectangle each, `cell` being
// the row's first cell.
std::vector<QRectF> cellsOfMatches(const std::vector<LogGlyph>& glyphs, int first, int last,
                                   const std::vector<std::pair<int, int>>& matches, QRectF cell) {
    std::vector<QRectF> cells;
    for (const auto& [from, to] : matches) {
        int left = INT_MAX;
        int right = -1;
        for (int i = first; i < last; ++i) {
            const LogGlyph& g = glyphs[size_t(i)];
            if (g.textPos >= from && g.textPos < to) {
                left = qMin(left, g.column);
                right = qMax(right, g.column + g.cells);
            }
        }
        if (right > left)
            cells.push_back(cell.translated(left * cell.width(), 0)
                                .adjusted(0, 0, (right - left - 1) * cell.width(), 0));
    }
    return cells;
}

// How a glyph is drawn; a run of glyphs is drawn at once only while this stays the same.
enum class Mark { Plain, Prefix, Selected };
} // namespace

LogRowPainter::LogRowPainter(QPainter& painter, const LogFontCells& cells, const QPalette& colours,
                             int margin)
    : painter_(painter), cells_(cells), colours_(colours), margin_(margin) {
    painter_.setFont(cells_.font());
}

void LogRowPainter::fillBackground(const QRegion& region) {
    for (const QRect& rect : region)
        fillBanded(painter_, rect, colours_.brush(QPalette::Base));
}

void LogRowPainter::paintCaret(int column, int y) {
    const qreal x = margin_ + column * cells_.cellWidth();
    painter_.fillRect(QRectF(x, y, 1, cells_.rowHeight()), colours_.brush(QPalette::Text));
}

void LogRowPainter::paintRow(const LogLine& layout, int row, int y, const LogRowMarks& marks) {
    const std::vector<LogGlyph>& glyphs = layout.glyphs();
    const QString& shown = layout.shown();
    const qreal cellWidth = cells_.cellWidth();
    const QPalette& colours = colours_;
    QPainter& painter = painter_;
    auto markOf = [&marks](const LogGlyph& g) {
        if (g.textPos >= marks.selFrom && g.textPos < marks.selTo)
            return Mark::Selected;
        return g.textPos < marks.prefixLength ? Mark::Prefix : Mark::Plain;
    };
    int first = 0;
    int last = 0;
    layout.rowGlyphs(row, &first, &last);
    const std::vector<QRectF> matchCells = cellsOfMatches(
        glyphs, first, last, marks.matches, QRectF(margin_, y, cellWidth, cells_.rowHeight()));
    for (int i = first; i < last;) {
        const LogGlyph& start = glyphs[size_t(i)];
        const Mark mark = markOf(start);
        const bool isRun = drawsInRun(start, shown);
        int next = i + 1;
        if (isRun)
            while (next < last && drawsInRun(glyphs[size_t(next)], shown) &&
                   markOf(glyphs[size_t(next)]) == mark)
                ++next;
        const LogGlyph& stop = glyphs[size_t(next) - 1];
        const qreal x = margin_ + start.column * cellWidth;
        const QRectF cell(x, y, (stop.column + stop.cells - start.column) * cellWidth,
                          cells_.rowHeight());
        if (mark == Mark::Selected)
            painter.fillRect(cell, colours.brush(QPalette::Highlight));
        painter.setPen(mark == Mark::Selected ? colours.color(QPalette::HighlightedText)
                       : mark == Mark::Prefix ? prefixColour(colours)
                                              : colours.color(QPalette::Text));
        const QPointF origin(x, y + cells_.ascent());
        if (!isRun || !drawAscii(painter, cells_, glyphs, i, next, shown, origin))
            painter.drawText(
                origin, shown.mid(start.shownPos, stop.shownPos + stop.shownLen - start.shownPos));
        i = next;
    }
    painter.setPen(matchFrame(colours));
    painter.setBrush(Qt::NoBrush);
    for (const QRectF& cell : matchCells)
        painter.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
}
