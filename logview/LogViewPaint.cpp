// Painting the log: only the rows on screen are decoded and laid out, and searched for the find
// pattern's matches.

#include "LogLine.h"
#include "LogText.h"
#include "LogView.h"

#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>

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

// How a glyph is drawn; a run of glyphs is drawn at once only while this and its style stay the
// same.
enum class Mark { Plain, Prefix, Selected };

// The style in force at text position `textPos`: an index into `styles`, -1 for the theme's.
int styleIndexAt(const std::vector<LogLine::StyleFrom>& styles, int textPos) {
    const auto after =
        std::upper_bound(styles.begin(), styles.end(), textPos,
                         [](int at, const LogLine::StyleFrom& s) { return at < s.textPos; });
    return int(after - styles.begin()) - 1;
}

QColor mixed(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// How text in a board's style looks over the theme.
struct Look {
    QColor pen;
    QColor fill; // invalid: the log's own background
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

Look lookOf(const LogStyle& style, const LogPalette& board, const QPalette& colours,
            const LogFontCells& cells) {
    Look look;
    LogColour foreground = style.foreground;
    // Where the font has no bold of the same pitch, bold shows as the brighter colour.
    const bool bold = style.has(LogStyle::Bold);
    if (bold && !cells.hasBold() && foreground.kind == LogColour::Kind::Indexed &&
        foreground.value < 8)
        foreground = LogColour::indexed(int(foreground.value) + 8);
    look.pen = board.foreground(foreground);
    look.fill = board.background(style.background);
    if (style.has(LogStyle::Reverse)) {
        const QColor under = look.fill.isValid() ? look.fill : colours.color(QPalette::Base);
        look.fill = look.pen;
        look.pen = under;
    }
    if (style.has(LogStyle::Dim))
        look.pen =
            mixed(look.pen, look.fill.isValid() ? look.fill : colours.color(QPalette::Base), 0.35);
    look.bold = bold && cells.hasBold();
    look.italic = style.has(LogStyle::Italic) && cells.hasItalic();
    look.underline = style.has(LogStyle::Underline);
    return look;
}
} // namespace

const LogPalette& LogView::boardColours() const {
    const QPalette& colours = palette();
    const QRgb text = colours.color(QPalette::Text).rgba();
    const QRgb base = colours.color(QPalette::Base).rgba();
    if (!boardColours_ || boardColoursFor_ != std::make_pair(text, base)) {
        boardColours_.emplace(colours.color(QPalette::Text), colours.color(QPalette::Base));
        boardColoursFor_ = {text, base};
    }
    return *boardColours_;
}

LogView::RowMarks LogView::marksOf(int line, TextPos from, TextPos to) const {
    RowMarks marks;
    if (from != to && from.line <= line && line <= to.line) {
        marks.selFrom = line == from.line ? from.column : 0;
        marks.selTo = line == to.line ? to.column : INT_MAX;
    }
    marks.prefixLength = prefixLength(line);
    const qsizetype length = highlight_.length();
    if (highlight_.isEmpty())
        return marks;
    if (textMode() == LogTextMode::Hex) {
        const QByteArrayView bytes = store_.bytes(line);
        highlight_.scanLine(bytes, [&](qsizetype at) {
            marks.matches.emplace_back(columnOfByte(line, bytes, int(at)),
                                       columnOfByte(line, bytes, int(at + length)));
        });
        return marks;
    }
    // Matched as find matches: in what the line shows.
    const LogShownText shown = shownTextOf(line);
    const QByteArrayView bytes = shown.bytes();
    highlight_.scanLine(bytes, [&](qsizetype at) {
        marks.matches.emplace_back(marks.prefixLength + logTextUnits(bytes.first(at)),
                                   marks.prefixLength + logTextUnits(bytes.first(at + length)));
    });
    return marks;
}

// Paints the rows that meet the region asked for, and the rows beside them whose glyphs beyond
// ASCII may reach into it; Qt clips the painting to the region.
void LogView::paintEvent(QPaintEvent* event) {
    flush();
    QPainter painter(viewport());
    const QRect area = event->rect();
    for (const QRect& rect : event->region())
        fillBanded(painter, rect, palette().brush(QPalette::Base));
    painter.setFont(cells_.font());
    if (store_.count() == 0)
        return;
    TextPos from;
    TextPos to;
    selectionRange(&from, &to);
    const int rowHeight = cells_.rowHeight();
    const int bandEnd = qMin(viewport()->height(), area.bottom() + 1 + rowHeight);
    const RowPos first = top();
    int y = 0;
    for (int line = first.line, row = first.row; line < store_.count() && y < bandEnd;
         ++line, row = 0) {
        const int lineTop = y - row * rowHeight;
        const int lineEnd = lineTop + rowsOf(line) * rowHeight;
        const int reach = isLoose(line) ? rowHeight : 0;
        if (lineEnd <= area.top() - reach || lineTop > area.bottom() + reach) {
            y = lineEnd;
            continue;
        }
        const LogLine layout = layoutOf(line);
        const RowMarks marks = marksOf(line, from, to);
        for (; row < layout.rows() && y < bandEnd; ++row, y += rowHeight)
            if (y + rowHeight > area.top() - reach && y <= area.bottom() + reach)
                paintRow(painter, layout, row, y, marks);
        if (hasFocus() && line == caret().line) {
            const QPoint cell = layout.cellOf(caret().column);
            const qreal x = kMargin + cell.x() * cells_.cellWidth();
            const int caretTop = lineTop + cell.y() * rowHeight;
            if (caretTop >= lineTop + (first.line == line ? first.row * rowHeight : 0))
                painter.fillRect(QRectF(x, caretTop, 1, rowHeight),
                                 palette().brush(QPalette::Text));
        }
    }
}

void LogView::paintRow(QPainter& painter, const LogLine& layout, int row, int y,
                       const RowMarks& marks) const {
    const std::vector<LogGlyph>& glyphs = layout.glyphs();
    const QString& shown = layout.shown();
    const qreal cellWidth = cells_.cellWidth();
    const QPalette& colours = palette();
    auto markOf = [&marks](const LogGlyph& g) {
        if (g.textPos >= marks.selFrom && g.textPos < marks.selTo)
            return Mark::Selected;
        return g.textPos < marks.prefixLength ? Mark::Prefix : Mark::Plain;
    };
    const std::vector<LogLine::StyleFrom>& styles = layout.styles();
    int first = 0;
    int last = 0;
    layout.rowGlyphs(row, &first, &last);
    const std::vector<QRectF> matchCells = cellsOfMatches(
        glyphs, first, last, marks.matches, QRectF(kMargin, y, cellWidth, cells_.rowHeight()));
    for (int i = first; i < last;) {
        const LogGlyph& start = glyphs[size_t(i)];
        const Mark mark = markOf(start);
        const int style = styles.empty() ? -1 : styleIndexAt(styles, start.textPos);
        auto sameLook = [&](const LogGlyph& g) {
            return markOf(g) == mark &&
                   (styles.empty() || styleIndexAt(styles, g.textPos) == style);
        };
        const bool isRun = drawsInRun(start, shown);
        int next = i + 1;
        if (isRun)
            while (next < last && drawsInRun(glyphs[size_t(next)], shown) &&
                   sameLook(glyphs[size_t(next)]))
                ++next;
        const LogGlyph& stop = glyphs[size_t(next) - 1];
        const qreal x = kMargin + start.column * cellWidth;
        const QRectF cell(x, y, (stop.column + stop.cells - start.column) * cellWidth,
                          cells_.rowHeight());
        // The selection shows in its own colours over any style, so it stays visible.
        Look look;
        look.pen = colours.color(QPalette::Text);
        if (mark == Mark::Selected) {
            look.pen = colours.color(QPalette::HighlightedText);
            look.fill = colours.color(QPalette::Highlight);
        } else if (mark == Mark::Prefix) {
            look.pen = prefixColour(colours);
        } else if (style >= 0 && !styles[size_t(style)].style.isPlain()) {
            look = lookOf(styles[size_t(style)].style, boardColours(), colours, cells_);
        }
        if (look.fill.isValid())
            painter.fillRect(cell, look.fill);
        painter.setPen(look.pen);
        const QPointF origin(x, y + cells_.ascent());
        const bool plainFace = !look.bold && !look.italic;
        if (!plainFace)
            painter.setFont(cells_.styledFont(look.bold, look.italic));
        if (!isRun || !plainFace || !drawAscii(painter, cells_, glyphs, i, next, shown, origin))
            painter.drawText(
                origin, shown.mid(start.shownPos, stop.shownPos + stop.shownLen - start.shownPos));
        if (!plainFace)
            painter.setFont(cells_.font());
        if (look.underline) {
            const qreal under = y + cells_.ascent() + 1.5;
            painter.drawLine(QLineF(cell.left(), under, cell.right(), under));
        }
        i = next;
    }
    painter.setPen(matchFrame(colours));
    painter.setBrush(Qt::NoBrush);
    for (const QRectF& cell : matchCells)
        painter.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
}
