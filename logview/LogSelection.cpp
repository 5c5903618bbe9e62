/*
 * Keeps a caret and an anchor as they were put and works out the selected part when asked. Readers
 * go through clamp, so an end past the text is cut to the text of that call while the stored value
 * stays. A key press runs from move through moved, which finds the target from the clamped caret,
 * to moveTo, which stores it and settles the anchor. While all_ is set, range ignores both stored
 * ends.
 */
#include "LogSelection.h"

#include <QtGlobal>

namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// 0 for word characters, 1 for spaces, 2 for anything else: a double click selects a run of one.
int charClass(QChar c) {
    return isWordChar(c) ? 0 : c.isSpace() ? 1 : 2;
}

// Skips characters outside words first, then the word: in "ab cd" column 2 leads to 5. With no
// word left the result is the text's size.
int nextWordEnd(const QString& text, int at) {
    while (at < text.size() && !isWordChar(text.at(at)))
        ++at;
    while (at < text.size() && isWordChar(text.at(at)))
        ++at;
    return at;
}

int previousWordStart(const QString& text, int at) {
    while (at > 0 && !isWordChar(text.at(at - 1)))
        --at;
    while (at > 0 && isWordChar(text.at(at - 1)))
        --at;
    return at;
}

} // namespace

LogTextPos LogSelection::clamp(const Text& text, LogTextPos pos) {
    if (text.lineCount() == 0)
        return LogTextPos();
    pos.line = qBound(0, pos.line, text.lineCount() - 1);
    // Column 0 fits any line, so the line's text is fetched for other columns only.
    if (pos.column != 0)
        pos.column = qBound(0, pos.column, int(text.lineText(pos.line).size()));
    return pos;
}

void LogSelection::range(const Text& text, LogTextPos* from, LogTextPos* to) const {
    if (all_) {
        *from = LogTextPos();
        *to = clamp(text, kLogTextEnd);
        return;
    }
    const LogTextPos a = anchor(text);
    const LogTextPos c = caret(text);
    *from = qMin(a, c);
    *to = qMax(a, c);
}

bool LogSelection::isEmpty(const Text& text) const {
    LogTextPos from;
    LogTextPos to;
    range(text, &from, &to);
    return from == to;
}

void LogSelection::move(const Text& text, Move kind, bool extend, int pageRows) {
    moveTo(text, moved(text, caret_, kind, pageRows), extend);
}

void LogSelection::moveTo(const Text& text, LogTextPos caret, bool extend) {
    // A selection keeps the end it was started from, even when that was the end of a log that
    // grows on.
    if (extend)
        anchor_ = all_ ? LogTextPos() : clamp(text, anchor_);
    // Cleared only now, since the choice of anchor above depends on it.
    all_ = false;
    caret_ = caret;
    if (!extend)
        anchor_ = caret;
}

void LogSelection::select(const Text& text, LogTextPos anchor, LogTextPos caret) {
    all_ = false;
    anchor_ = clamp(text, anchor);
    caret_ = clamp(text, caret);
}

void LogSelection::selectWordAt(const Text& text, LogTextPos pos) {
    pos = clamp(text, pos);
    const QString line = text.lineCount() > 0 ? text.lineText(pos.line) : QString();
    if (line.isEmpty())
        return select(text, pos, pos);
    // A caret after the last character takes that character's run: in a line of 5, column 5 looks
    // at index 4.
    const int at = qMin<int>(pos.column, int(line.size()) - 1);
    const int kind = charClass(line.at(at));
    int start = at;
    int end = at + 1;
    while (start > 0 && charClass(line.at(start - 1)) == kind)
        --start;
    while (end < line.size() && charClass(line.at(end)) == kind)
        ++end;
    select(text, {pos.line, start}, {pos.line, end});
}

void LogSelection::selectLineAt(const Text& text, LogTextPos pos) {
    // select cuts INT_MAX to the line's present length, so text the line gains later stays outside
    // the selection.
    select(text, {pos.line, 0}, {pos.line, INT_MAX});
}

void LogSelection::selectAll() {
    all_ = true;
    anchor_ = LogTextPos();
    caret_ = kLogTextEnd;
}

void LogSelection::clear(const Text& text) {
    LogTextPos from;
    LogTextPos to;
    range(text, &from, &to);
    all_ = false;
    anchor_ = caret_ = from;
}

void LogSelection::reset() {
    all_ = false;
    anchor_ = caret_ = kLogTextEnd;
}

void LogSelection::stickToEnd(const Text& text) {
    // The comparison is with the text as it is now, so this has to run before lines are added;
    // afterwards a caret at the old end, say {9, 20}, no longer matches and stays put.
    if (!all_ && anchor_ == caret_ && caret_ == clamp(text, kLogTextEnd))
        anchor_ = caret_ = kLogTextEnd;
}

void LogSelection::shiftColumns(int shift, const std::function<bool(int line)>& onLine) {
    for (LogTextPos* pos : {&anchor_, &caret_}) {
        // INT_MAX marks a line's end and is left alone, as a positive shift would overflow it.
        // With a shift of -13, column 20 becomes 7 and column 5 becomes 0.
        if (pos->column != INT_MAX && onLine(pos->line))
            pos->column = qMax(0, pos->column + shift);
    }
}

void LogSelection::startLines() {
    if (all_)
        return;
    if (caret_.column != INT_MAX)
        caret_.column = 0;
    anchor_ = caret_;
}

LogTextPos LogSelection::moved(const Text& text, LogTextPos from, Move kind, int pageRows) {
    from = clamp(text, from);
    if (text.lineCount() == 0)
        return from;
    const QString line = text.lineText(from.line);
    const int last = text.lineCount() - 1;
    switch (kind) {
    case Move::NextChar:
        // A surrogate pair is stepped over whole, so the caret does not stop between its halves.
        if (from.column < line.size())
            return {from.line, from.column + (line.at(from.column).isHighSurrogate() ? 2 : 1)};
        return from.line < last ? LogTextPos{from.line + 1, 0} : from;
    case Move::PreviousChar:
        if (from.column > 0)
            return {from.line, from.column - (line.at(from.column - 1).isLowSurrogate() ? 2 : 1)};
        return from.line > 0 ? clamp(text, {from.line - 1, INT_MAX}) : from;
    case Move::NextWord:
        if (from.column == line.size() && from.line < last)
            return {from.line + 1, 0};
        return {from.line, nextWordEnd(line, from.column)};
    case Move::PreviousWord:
        if (from.column == 0 && from.line > 0)
            return clamp(text, {from.line - 1, INT_MAX});
        return {from.line, previousWordStart(line, from.column)};
    case Move::NextRow:
        return movedByRows(text, from, 1);
    case Move::PreviousRow:
        return movedByRows(text, from, -1);
    case Move::NextPage:
        return movedByRows(text, from, pageRows);
    case Move::PreviousPage:
        return movedByRows(text, from, -pageRows);
    case Move::LineStart:
        return {from.line, 0};
    case Move::LineEnd:
        return {from.line, int(line.size())};
    case Move::Start:
        return LogTextPos();
    case Move::End:
        // Left unclamped, so the caret goes on following the end.
        return kLogTextEnd;
    }
    return from;
}

// The same cell `rows` rows on, or the nearest column to it on the row reached.
LogTextPos LogSelection::movedByRows(const Text& text, LogTextPos from, int rows) {
    const QPoint cell = text.cellOf(from.line, from.column);
    int line = from.line;
    // Counted from the top of the current line, this may fall outside it; the loops carry it over
    // whole lines until it fits or the text ends. With lines of 3, 1 and 2 rows, two rows down
    // from row 2 of the first gives 4, then 1, then row 0 of the third.
    int row = cell.y() + rows;
    while (row < 0 && line > 0)
        row += text.rowsOf(--line);
    while (row >= text.rowsOf(line) && line < text.lineCount() - 1)
        row -= text.rowsOf(line++);
    row = qBound(0, row, text.rowsOf(line) - 1);
    return {line, text.columnAt(line, row, cell.x())};
}
