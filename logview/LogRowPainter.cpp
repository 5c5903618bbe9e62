#include "LogRowPainter.h"

#include <QGlyphRun>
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

// Draws ASCII glyphs first .. last-1 as one glyph run of the font's glyph table, a cell apart,
// without shaping: Qt draws them as it draws any text (grey or sub-pixel, as the desktop asks), and
// only the shaping, which a run of one-cell ASCII does not need, is saved. False when the font
// lacks one of them.
bool drawAscii(QPainter& painter, const LogFontCells& cells, const std::vector<LogGlyph>& glyphs,
               int first, int last, const QString& shown, QPointF origin) {
    QVarLengthArray<quint32, 256> indexes;
    QVarLengthArray<QPointF, 256> positions;
    const qreal cellWidth = cells.cellWidth();
    for (int i = first; i < last; ++i) {
        const quint32 glyph = cells.asciiGlyph(shown.at(glyphs[size_t(i)].shownPos).unicode());
        if (glyph == 0)
            return false;
        indexes.append(glyph);
        positions.append(QPointF((i - first) * cellWidth, 0));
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
    // Dim: a third of the way to the background, still apart from it.
    if (style.has(LogStyle::Dim))
        look.pen =
            mixed(look.pen, look.fill.isValid() ? look.fill : colours.color(QPalette::Base), 0.35);
    look.bold = bold && cells.hasBold();
    look.italic = style.has(LogStyle::Italic) && cells.hasItalic();
    look.underline = style.has(LogStyle::Underline);
    return look;
}
} // namespace

LogRowPainter::LogRowPainter(QPainter& painter, const LogFontCells& cells, const QPalette& colours,
                             const LogPalette& board, int margin)
    : painter_(painter), cells_(cells), colours_(colours), board_(board), margin_(margin) {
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
    const std::vector<LogLine::StyleFrom>& styles = layout.styles();
    int first = 0;
    int last = 0;
    layout.rowGlyphs(row, &first, &last);
    const std::vector<QRectF> matchCells = cellsOfMatches(
        glyphs, first, last, marks.matches, QRectF(margin_, y, cellWidth, cells_.rowHeight()));
    for (int i = first; i < last;) {
        const LogGlyph& start = glyphs[size_t(i)];
        const Mark mark = markOf(start);
        const int style = styles.empty() ? -1 : styleIndexAt(styles, start.textPos);
        // Glyphs go on in text order, so the style holds up to where the next one starts.
        const int styleEnd =
            size_t(style + 1) < styles.size() ? styles[size_t(style + 1)].textPos : INT_MAX;
        auto sameLook = [&](const LogGlyph& g) {
            return markOf(g) == mark && g.textPos < styleEnd;
        };
        const bool isRun = drawsInRun(start, shown);
        int next = i + 1;
        if (isRun)
            while (next < last && drawsInRun(glyphs[size_t(next)], shown) &&
                   sameLook(glyphs[size_t(next)]))
                ++next;
        const LogGlyph& stop = glyphs[size_t(next) - 1];
        const qreal x = margin_ + start.column * cellWidth;
        const QRectF cell(x, y, (stop.column + stop.cells - start.column) * cellWidth,
                          cells_.rowHeight());
        Look look;
        look.pen = colours.color(QPalette::Text);
        if (mark == Mark::Selected) {
            look.pen = colours.color(QPalette::HighlightedText);
            look.fill = colours.color(QPalette::Highlight);
        } else if (mark == Mark::Prefix) {
            look.pen = prefixColour(colours);
        } else if (style >= 0 && !styles[size_t(style)].style.isPlain()) {
            look = lookOf(styles[size_t(style)].style, board_, colours, cells_);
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
