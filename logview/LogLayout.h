#pragma once

// The log's lines as the view shows them: each line's text after its arrival-time prefix (while
// those are shown) as the text mode shows it (LogShownText.h: a received line without the
// sequences it hides, all its bytes, or their dump), the rows it takes at the view's width, the
// cell of each of its columns, where a stored byte is in its text, and walking rows from one place
// on screen to another. Lines are laid out only when asked for (LogLine); rows of ASCII lines come
// from their width alone.

#include "LogFontCells.h"
#include "LogLine.h"
#include "LogRows.h"
#include "LogSelection.h"
#include "LogStore.h"
#include "LogTextPos.h"
#include "LogUnitSums.h"

#include <QByteArrayView>
#include <QString>

class LogLayout : public LogSelection::Text {
public:
    // A row on screen: a line and a row within it.
    struct RowPos {
        int line = 0;
        int row = 0;
        bool operator<(const RowPos& o) const {
            return line != o.line ? line < o.line : row < o.row;
        }
    };

    // Lays out the lines of `store` in the font and grid of `cells` at the width of `rows`, the
    // lines' decoded lengths summed by `units`; all four outlive the layout.
    LogLayout(const LogStore& store, const LogRows& rows, const LogUnitSums& units,
              const LogFontCells& cells);

    void setArrivalShown(bool shown) { arrivalShown_ = shown; }
    bool arrivalShown() const { return arrivalShown_; }
    // How lines show, as the rows are counted.
    LogTextMode textMode() const { return rows_.mode(); }

    int lineCount() const override { return store_.count(); }
    // Empty for a line outside the log.
    QString lineText(int line) const override;
    int rowsOf(int line) const override;
    QPoint cellOf(int line, int column) const override;
    int columnAt(int line, int row, int cell) const override;
    // The whole log, lines as lineText gives them, joined by '\n'.
    QString wholeText() const;
    // Appends lines [from, to) as lineText gives them, each but the log's first after a '\n'.
    // `style` is the board's style where line `from` starts and is left where line `to` starts;
    // without it, it is looked up.
    void appendText(QString& text, int from, int to, LogEscapeState* style = nullptr) const;
    // UTF-16 units appendText(text, from, to) appends, from the sums kept for the store's
    // segments (LogUnitSums): only lines in a segment the range covers in part are laid out.
    qint64 textLength(int from, int to) const;
    // The board's style where line `line` starts (LogStore::styleAt).
    LogEscapeState styleAt(int line) const { return store_.styleAt(line); }

    // Line `line` laid out, its prefix included.
    LogLine layoutOf(int line) const;
    // What line `line` shows of its bytes in the styled and raw modes (the dump is made of all
    // of them).
    LogShownText shownTextOf(int line) const;
    // Whether the line's glyphs may reach out of their rows (characters beyond ASCII).
    bool isLoose(int line) const;
    // The width code the line shows with (LogLine::measure); a dump is taken as filling its rows.
    quint16 shownWidthCode(int line) const;
    QString prefixOf(int line) const;
    int prefixLength(int line) const;

    // Where byte `byte` of `bytes` (line `line` as stored) is in the line's text as shown.
    int columnOfByte(int line, QByteArrayView bytes, int byte) const;
    LogTextPos positionOfByte(int line, int byte) const;
    // The byte whose character `pos` stands before.
    int byteOfPosition(LogTextPos pos) const;

    // `rows` rows on from `at` (back when negative), stopping at the first and the last row.
    RowPos stepRows(RowPos at, qint64 rows) const;
    // Rows from `from` down to `to`, counted only until they reach `limit`.
    qint64 rowsBetween(RowPos from, RowPos to, qint64 limit) const;
    // The first row of a screen of `pageRows` rows whose last row is the log's last.
    RowPos endTop(int pageRows) const;

private:
    const LogStore& store_;
    const LogRows& rows_;
    const LogUnitSums& units_;
    const LogFontCells& cells_;
    bool arrivalShown_ = false;
};
