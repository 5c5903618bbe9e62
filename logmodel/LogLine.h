#pragma once

// One line of the log as it is shown: its bytes decoded with the locale's 8-bit character set and
// laid out on the fixed-pitch grid, wrapped at the view's width in columns.
//
// What each character shows: its text (LogText.h), where the other control characters are
// already in caret notation (^@ ... ^_, ^? for DEL) and C1 controls are <80> ... <9F>; a tab
// blanks up to the next stop (every 8 cells from the line's start). Caret notation and blanks
// wrap cell by cell like text, so a line of ASCII bytes takes exactly ceil(width / columns) rows;
// only a character wider than one cell moves whole to the next row.
//
// The text is what the line shows of its bytes (LogShownText): with its terminal sequences hidden
// it carries the board's styles, one run of text positions each. A line may also be shown as a
// dump of its bytes, rows of 16 (hexDump), each dump row starting a row of its own.
//
// A line may be shown after a prefix (its arrival time): the prefix is part of its text and wraps
// with it, but tab stops still count from where the received text starts, so a line keeps its
// own layout with or without the prefix.

#include "LogFontCells.h"
#include "LogShownText.h"

#include <QByteArrayView>
#include <QPoint>
#include <QString>

#include <vector>

struct LogGlyph {
    int textPos;  // first UTF-16 unit of its character in text()
    int textLen;  // UTF-16 units of that character, with any marks drawn over it
    int drawnPos; // where its picture starts in drawn()
    int drawnLen;
    int row;
    int column;
    int cells;
    bool picture; // a tab's blanks, or a dump row's end
};

class LogLine {
public:
    // Width code kept per line: the width in cells of its text without any prefix (saturated at
    // kWidthLimit) and kFontBit when that width depends on the font (the line has characters
    // beyond ASCII).
    static constexpr quint16 kFontBit = 0x8000;
    static constexpr quint16 kWidthLimit = 0x7fff;
    // With `textUnits`, also gives the UTF-16 units of the line's text (logTextUnits), which
    // measuring a line beyond ASCII decodes anyway.
    static quint16 measure(QByteArrayView bytes, const LogFontCells& cells,
                           int* textUnits = nullptr);
    // Rows a line of width code `code` takes by its width alone after a prefix of `prefixCells`
    // ASCII cells; exact for ASCII lines.
    static int nominalRows(quint16 code, int columns, int prefixCells = 0);
    // Whether nominalRows is exact for width code `code`.
    static bool rowsAreNominal(quint16 code) {
        return !(code & kFontBit) && (code & kWidthLimit) < kWidthLimit;
    }
    // The rows line `bytes` with width code `code` really takes after `prefix`.
    static int rows(QByteArrayView bytes, quint16 code, const LogFontCells& cells, int columns,
                    QStringView prefix = {});

    // Rows the dump of a line of `bytes` bytes takes after a prefix of `prefixCells` cells.
    static int hexRows(qsizetype bytes, int columns, int prefixCells = 0);

    // `prefix` (ASCII, one cell a character) is shown before the line's text. The line shows all
    // of `bytes`, in the theme's style.
    LogLine(QByteArrayView bytes, const LogFontCells& cells, int columns, QStringView prefix = {});
    // The line shows what `shown` says, in its styles.
    LogLine(const LogShownText& shown, const LogFontCells& cells, int columns,
            QStringView prefix = {});
    // The line shows the dump of `bytes` (LogHexDump.h).
    static LogLine hexDump(QByteArrayView bytes, const LogFontCells& cells, int columns,
                           QStringView prefix = {});

    const QString& text() const { return text_; }
    // What the row painter draws: the text, with a tab's blanks and a dump row's end as pictures.
    const QString& drawn() const { return drawn_; }
    const std::vector<LogGlyph>& glyphs() const { return glyphs_; }
    int rows() const { return int(rowStarts_.size()); }
    int width() const { return width_; }
    // Glyphs of row `row` are glyphs()[first .. last-1].
    void rowGlyphs(int row, int* first, int* last) const;
    // The text position nearest to cell offset `cell` (fractional) on row `row`.
    int positionAt(int row, qreal cell) const;
    // Where the caret before text position `textPos` stands: x the column, y the row.
    QPoint cellOf(int textPos) const;
    // The board's styles: each from its text position on to the next one's; none before the
    // first (the prefix, or a line in the theme's style).
    struct StyleFrom {
        int textPos;
        LogStyle style;
    };
    const std::vector<StyleFrom>& styles() const { return styles_; }

private:
    enum class Breaks { None, AtNewline };
    LogLine(QString text, const LogFontCells& cells, int columns, int prefixLength, Breaks breaks);
    void layOut(const LogFontCells& cells, int prefixLength, Breaks breaks);
    void setStyles(const LogShownText& shown, int prefixLength);
    int addPrintableRun(int pos, int prefixLength);
    void addCharacter(int textPos, int textLen, char32_t ch, const LogFontCells& cells);
    void breakRow(int textPos);
    void addGlyph(int textPos, int textLen, QStringView picture, int cells, bool isPicture);

    QString text_;
    QString drawn_;
    std::vector<LogGlyph> glyphs_;
    std::vector<int> rowStarts_;
    std::vector<StyleFrom> styles_;
    int columns_;
    int width_ = 0;
    int column_ = 0;
    int tabOrigin_ = 0; // the width at which the received text starts
};
