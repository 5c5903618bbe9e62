#pragma once

// The log's caret and selection: where each end is, and how keys and clicks move them. A value
// with no widget in it: what it needs of the text (its lines, how they wrap) it asks of a
// LogSelection::Text handed to each call, which the view answers from its lines and a test from
// a few strings.
//
// Both ends are kept as put, not clamped, so a caret stays on its line while that line is
// replaced by a longer one (a growing line) and kLogTextEnd stays the end as lines arrive; every
// answer is clamped to the text as it is now.
//
//     LogSelection selection;                  // the caret at the end, nothing selected
//     selection.move(text, LogSelection::Move::PreviousWord, true, page);
//     LogTextPos from, to;
//     selection.range(text, &from, &to);       // the selected part, from <= to

#include "LogTextPos.h"

#include <QPoint>
#include <QString>

#include <functional>

class LogSelection {
public:
    // What the selection asks of the text it is in.
    class Text {
    public:
        virtual ~Text() = default;
        virtual int lineCount() const = 0;
        // Line `line` (0 <= line < lineCount()) as shown.
        virtual QString lineText(int line) const = 0;
        // The rows line `line` takes on screen.
        virtual int rowsOf(int line) const = 0;
        // Where the caret before column `column` of line `line` stands: x its cell, y its row.
        virtual QPoint cellOf(int line, int column) const = 0;
        // The column of line `line` nearest to cell `cell` of its row `row`.
        virtual int columnAt(int line, int row, int cell) const = 0;
    };

    enum class Move {
        NextChar,
        PreviousChar,
        NextWord,
        PreviousWord,
        NextRow,
        PreviousRow,
        NextPage,
        PreviousPage,
        LineStart,
        LineEnd,
        Start,
        End
    };

    // `pos` within the text: the nearest line, the column within its text; {0, 0} for no lines.
    static LogTextPos clamp(const Text& text, LogTextPos pos);

    LogTextPos caret(const Text& text) const { return clamp(text, caret_); }
    LogTextPos anchor(const Text& text) const { return clamp(text, anchor_); }
    // The selected part, from <= to; from == to when nothing is selected.
    void range(const Text& text, LogTextPos* from, LogTextPos* to) const;
    bool isEmpty(const Text& text) const;
    // Everything is selected, lines added later included.
    bool allSelected() const { return all_; }
    // The caret stays at the end of the text as the text grows.
    bool caretAtEnd() const { return caret_ == kLogTextEnd; }
    // The caret was put on line `line` and stays there as lines arrive.
    bool caretPutOn(int line) const { return !caretAtEnd() && caret_.line == line; }

    // Moves the caret as key `kind` does (`pageRows` rows a page); `extend` keeps the other end
    // where it is, else nothing stays selected.
    void move(const Text& text, Move kind, bool extend, int pageRows);
    // Puts the caret at `caret` (kLogTextEnd: the end as the text grows); `extend` as for move.
    void moveTo(const Text& text, LogTextPos caret, bool extend);
    // Selects from `anchor` to `caret`, both clamped to the text.
    void select(const Text& text, LogTextPos anchor, LogTextPos caret);
    // The caret to `caret`, the other end where it is: a drag.
    void dragTo(LogTextPos caret) { caret_ = caret; }
    // Selects the run of word characters, of spaces or of other characters at `pos`.
    void selectWordAt(const Text& text, LogTextPos pos);
    // Selects line `pos.line` whole.
    void selectLineAt(const Text& text, LogTextPos pos);
    void selectAll();
    // Nothing selected, the caret at the start of what was.
    void clear(const Text& text);
    // The caret at the end, nothing selected: a new log's.
    void reset();
    // With nothing selected and the caret at the end of the text, the caret stays at the end as
    // the text grows.
    void stickToEnd(const Text& text);
    // Columns of the lines `onLine` picks move by `shift` (never below 0; the end of a line stays
    // its end): text came or went before them.
    void shiftColumns(int shift, const std::function<bool(int line)>& onLine);
    // Every line's text changed: the caret goes to its line's start, or stays at the end, and
    // nothing stays selected unless all is.
    void startLines();

private:
    static LogTextPos moved(const Text& text, LogTextPos from, Move kind, int pageRows);
    static LogTextPos movedByRows(const Text& text, LogTextPos from, int rows);

    LogTextPos anchor_ = kLogTextEnd;
    LogTextPos caret_ = kLogTextEnd;
    bool all_ = false;
};
