#pragma once

// How a row of the log is painted, on the fixed-pitch grid: the background in bands, runs of ASCII
// drawn as one glyph run each from the font's glyph table, other characters shaped one run at a
// time, the selection filled in the palette's Highlight, the arrival-time prefix dimmed,
// find matches framed, and the caret as a bar before its cell. Colours come from the palette, so
// style sheets apply; text in a board's style is drawn in the board's palette made over them
// (LogPalette), bold as the brighter colour where the font has no bold of its pitch, and the
// selection over it in the selection's own colours, so it stays visible.

#include "LogFontCells.h"
#include "LogLine.h"
#include "LogPalette.h"

#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QVarLengthArray>

#include <utility>
#include <vector>

// What a line shows beyond its glyphs, in columns of its text as shown.
struct LogRowMarks {
    int selFrom = 0; // the selected part [selFrom, selTo)
    int selTo = 0;
    int prefixLength = 0;                     // the arrival-time prefix, dimmed
    std::vector<std::pair<int, int>> matches; // [from, to) of find matches, framed
};

class LogRowPainter {
public:
    // Paints with `painter` in `cells`' font and grid, in `colours` and the board's colours
    // `board`, text `margin` pixels from the left; all four outlive the painter.
    LogRowPainter(QPainter& painter, const LogFontCells& cells, const QPalette& colours,
                  const LogPalette& board, int margin);

    // Fills `region` with the background.
    void fillBackground(const QRegion& region);
    // Paints row `row` of `line` with its top at `y`: splits it where its look changes, gives
    // each stretch its look (the selection, the prefix or the board's style), draws them, and
    // frames find's matches over them.
    void paintRow(const LogLine& line, int row, int y, const LogRowMarks& marks);
    // Paints the caret before cell `column` of the row whose top is at `y`.
    void paintCaret(int column, int y);

private:
    enum class Mark : quint8 { Plain, Prefix, Selected };
    // Glyphs [first, last) of a row, drawn at once: one mark, one style of the board's (an index
    // into the line's styles, -1 for the theme's), and either one glyph run of the font's table
    // (ascii) or a single character shaped by Qt.
    struct Stretch {
        int first;
        int last;
        Mark mark;
        int style;
        bool ascii;
    };
    // How a stretch looks: its colours, its face and its underline.
    struct Look {
        QColor pen;
        QColor fill; // invalid: the log's own background
        bool bold = false;
        bool italic = false;
        bool underline = false;
    };
    using Stretches = QVarLengthArray<Stretch, 8>;

    // The three steps of a row, in paintRow's order.
    static Stretches stretchesOf(const LogLine& line, int row, const LogRowMarks& marks);
    Look lookOf(const Stretch& stretch, const std::vector<LogLine::StyleFrom>& styles) const;
    Look lookOfStyle(const LogStyle& style) const;
    void draw(const LogLine& line, const Stretch& stretch, const Look& look, int y);
    bool drawAscii(const LogLine& line, const Stretch& stretch, QPointF origin);
    void frameMatches(const LogLine& line, int row, int y, const LogRowMarks& marks);

    QPainter& painter_;
    const LogFontCells& cells_;
    const QPalette& colours_;
    const LogPalette& board_;
    int margin_;
};
