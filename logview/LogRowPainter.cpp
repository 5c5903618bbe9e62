#include "LogRowPainter.h"

#include <QGlyphRun>

#include <algorithm>

namespace {
// ASCII glyphs of one cell share the font's pitch, so a run of them is drawn as one string.
bool drawsInRun(const LogGlyph& glyph, const QString& drawn) {
    return glyph.cells == 1 && glyph.drawnLen == 1 && drawn.at(glyph.drawnPos).unicode() < 0x80;
}

// Fills in bands: the raster engine hands one large fill to its thread pool, and waking the pool
// costs more than the fill itself.
void fillBanded(QPainter& painter, const QRect& rect, const QBrush& brush) {
    const int band = qMax(1, (1 << 14) / qMax(1, rect.width()));
    for (int y = rect.top(); y <= rect.bottom(); y += band)
        painter.fillRect(QRect(rect.left(), y, rect.width(), qMin(band, rect.bottom() + 1 - y)),
                         brush);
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

void LogRowPainter::paintRow(const LogLine& line, int row, int y, const LogRowMarks& marks) {
    for (const Stretch& stretch : stretchesOf(line, row, marks))
        draw(line, stretch, lookOf(stretch, line.styles()), y);
    frameMatches(line, row, y, marks);
}

// A stretch ends where the mark or the board's style changes; a run of one-cell ASCII also ends
// where another character comes, and any other character is a stretch of its own.
LogRowPainter::Stretches LogRowPainter::stretchesOf(const LogLine& line, int row,
                                                    const LogRowMarks& marks) {
    const std::vector<LogGlyph>& glyphs = line.glyphs();
    const std::vector<LogLine::StyleFrom>& styles = line.styles();
    const QString& drawn = line.drawn();
    auto markOf = [&marks](const LogGlyph& g) {
        if (g.textPos >= marks.selFrom && g.textPos < marks.selTo)
            return Mark::Selected;
        return g.textPos < marks.prefixLength ? Mark::Prefix : Mark::Plain;
    };
    Stretches stretches;
    int first = 0;
    int last = 0;
    line.rowGlyphs(row, &first, &last);
    for (int i = first; i < last;) {
        const LogGlyph& start = glyphs[size_t(i)];
        const Mark mark = markOf(start);
        const int style = styles.empty() ? -1 : styleIndexAt(styles, start.textPos);
        const bool ascii = drawsInRun(start, drawn);
        // Glyphs go on in text order, so the style holds up to where the next one starts.
        const int styleEnd =
            size_t(style + 1) < styles.size() ? styles[size_t(style + 1)].textPos : INT_MAX;
        int next = i + 1;
        if (ascii)
            while (next < last && drawsInRun(glyphs[size_t(next)], drawn) &&
                   markOf(glyphs[size_t(next)]) == mark && glyphs[size_t(next)].textPos < styleEnd)
                ++next;
        stretches.append({i, next, mark, style, ascii});
        i = next;
    }
    return stretches;
}

// The selection's colours win over the prefix's, and both over the board's style.
LogRowPainter::Look LogRowPainter::lookOf(const Stretch& stretch,
                                          const std::vector<LogLine::StyleFrom>& styles) const {
    Look look;
    look.pen = colours_.color(QPalette::Text);
    if (stretch.mark == Mark::Selected) {
        look.pen = colours_.color(QPalette::HighlightedText);
        look.fill = colours_.color(QPalette::Highlight);
    } else if (stretch.mark == Mark::Prefix) {
        look.pen = prefixColour(colours_);
    } else if (stretch.style >= 0 && !styles[size_t(stretch.style)].style.isPlain()) {
        look = lookOfStyle(styles[size_t(stretch.style)].style);
    }
    return look;
}

// How text in a board's style looks over the theme.
LogRowPainter::Look LogRowPainter::lookOfStyle(const LogStyle& style) const {
    Look look;
    LogColour foreground = style.foreground;
    const bool bold = style.has(LogStyle::Bold);
    if (bold && !cells_.hasBold() && foreground.kind == LogColour::Kind::Indexed &&
        foreground.value < 8)
        foreground = LogColour::indexed(int(foreground.value) + 8);
    look.pen = board_.foreground(foreground);
    look.fill = board_.background(style.background);
    const QColor under = look.fill.isValid() ? look.fill : colours_.color(QPalette::Base);
    if (style.has(LogStyle::Reverse)) {
        look.fill = look.pen;
        look.pen = under;
    }
    // Dim: a third of the way to the background, still apart from it.
    if (style.has(LogStyle::Dim))
        look.pen =
            mixed(look.pen, look.fill.isValid() ? look.fill : colours_.color(QPalette::Base), 0.35);
    look.bold = bold && cells_.hasBold();
    look.italic = style.has(LogStyle::Italic) && cells_.hasItalic();
    look.underline = style.has(LogStyle::Underline);
    return look;
}

void LogRowPainter::draw(const LogLine& line, const Stretch& stretch, const Look& look, int y) {
    const LogGlyph& start = line.glyphs()[size_t(stretch.first)];
    const LogGlyph& stop = line.glyphs()[size_t(stretch.last) - 1];
    const qreal cellWidth = cells_.cellWidth();
    const QRectF cell(margin_ + start.column * cellWidth, y,
                      (stop.column + stop.cells - start.column) * cellWidth, cells_.rowHeight());
    if (look.fill.isValid())
        painter_.fillRect(cell, look.fill);
    painter_.setPen(look.pen);
    const QPointF origin(cell.left(), y + cells_.ascent());
    const bool plainFace = !look.bold && !look.italic;
    if (!plainFace)
        painter_.setFont(cells_.styledFont(look.bold, look.italic));
    if (!stretch.ascii || !plainFace || !drawAscii(line, stretch, origin))
        painter_.drawText(origin, line.drawn().mid(start.drawnPos,
                                                   stop.drawnPos + stop.drawnLen - start.drawnPos));
    if (!plainFace)
        painter_.setFont(cells_.font());
    if (look.underline) {
        const qreal under = y + cells_.ascent() + 1.5;
        painter_.drawLine(QLineF(cell.left(), under, cell.right(), under));
    }
}

// Draws a stretch of ASCII as one glyph run of the font's glyph table, a cell apart, without
// shaping: Qt draws them as it draws any text (grey or sub-pixel, as the desktop asks), and only
// the shaping, which a run of one-cell ASCII does not need, is saved. Glyphs without ink (the
// blank) are left out of the run: they would cost Qt a look-up each and draw nothing. False when
// the font lacks one of them.
bool LogRowPainter::drawAscii(const LogLine& line, const Stretch& stretch, QPointF origin) {
    const std::vector<LogGlyph>& glyphs = line.glyphs();
    const QString& drawn = line.drawn();
    QVarLengthArray<quint32, 256> indexes;
    QVarLengthArray<QPointF, 256> positions;
    const qreal cellWidth = cells_.cellWidth();
    for (int i = stretch.first; i < stretch.last; ++i) {
        const char16_t ch = drawn.at(glyphs[size_t(i)].drawnPos).unicode();
        const quint32 glyph = cells_.asciiGlyph(ch);
        if (glyph == 0)
            return false;
        if (!cells_.asciiInked(ch))
            continue;
        indexes.append(glyph);
        positions.append(QPointF((i - stretch.first) * cellWidth, 0));
    }
    if (indexes.isEmpty())
        return true;
    QGlyphRun run;
    run.setRawFont(cells_.rawFont());
    run.setRawData(indexes.constData(), positions.constData(), int(indexes.size()));
    painter_.drawGlyphRun(origin, run);
    return true;
}

void LogRowPainter::frameMatches(const LogLine& line, int row, int y, const LogRowMarks& marks) {
    if (marks.matches.empty())
        return;
    int first = 0;
    int last = 0;
    line.rowGlyphs(row, &first, &last);
    const std::vector<QRectF> matchCells =
        cellsOfMatches(line.glyphs(), first, last, marks.matches,
                       QRectF(margin_, y, cells_.cellWidth(), cells_.rowHeight()));
    painter_.setPen(matchFrame(colours_));
    painter_.setBrush(Qt::NoBrush);
    for (const QRectF& cell : matchCells)
        painter_.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
}
