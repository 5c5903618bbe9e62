// Repainting only what changed. The view remembers what each row of the viewport shows (shown_);
// a catch-up compares that with what the rows must show now, moves the pixels of rows that only
// moved, and asks for a paint of the rows that differ. Whatever else asks for a paint of a region
// (an overlay, a highlight) is painted as asked: paintEvent paints any region from the current
// state, and the pixels it moves go with the text they show.
//
// Qt keeps the promise this rests on: outside the regions waiting to be painted, the viewport
// shows `shown_`. A paint of everything keeps it for any `shown_`; a scroll moves the waiting
// regions along with the pixels.

#include "LogLine.h"
#include "LogView.h"

#include <QRegion>

#include <cmath>

LogView::Screen LogView::screenNow() const {
    Screen screen;
    screen.valid = true;
    screen.following = followEnd_;
    screen.columns = rows_.columns();
    screen.rowHeight = cells_.rowHeight();
    screen.size = viewport()->size();
    const int count = qMax(0, (screen.size.height() + screen.rowHeight - 1) / screen.rowHeight);
    screen.rows.assign(size_t(count), ScreenRow());
    if (store_.count() == 0)
        return screen;
    TextPos from;
    TextPos to;
    selection_.range(*this, &from, &to);
    const bool selecting = from != to;
    const TextPos caretAt = hasFocus() ? caret() : TextPos{-1, 0};
    RowPos at = top();
    for (int slot = 0; slot < count && at.line < store_.count(); at = RowPos{at.line + 1, 0}) {
        ScreenRow shows;
        shows.line = at.line;
        if (selecting && from.line <= at.line && at.line <= to.line) {
            shows.selFrom = at.line == from.line ? from.column : 0;
            // A selection that ends at the end of a line looks as one that goes on past it.
            shows.selTo =
                at.line == to.line && to.column < lineText(to.line).size() ? to.column : INT_MAX;
        }
        QPoint caretCell(-1, -1);
        if (at.line == caretAt.line)
            caretCell = layoutOf(at.line).cellOf(caretAt.column);
        const quint16 code = store_.widthCode(at.line);
        shows.loose = code & LogLine::kFontBit;
        const int width = code & LogLine::kWidthLimit;
        for (const int rows = rowsOf(at.line); at.row < rows && slot < count; ++at.row, ++slot) {
            shows.row = at.row;
            shows.caretColumn = at.row == caretCell.y() ? caretCell.x() : -1;
            // An ASCII line fills its rows cell by cell; other lines are taken as filling them.
            shows.cells = shows.loose ? screen.columns
                                      : qBound(0, width - at.row * screen.columns, screen.columns);
            shows.cells = qMax(shows.cells, shows.caretColumn + 1);
            screen.rows[size_t(slot)] = shows;
        }
    }
    return screen;
}

// Rows the text moved up from `was` to `now` (negative: down), found by where a row of the one
// screen stands on the other; INT_MIN when the two share no row.
int LogView::scrolledRows(const Screen& was, const Screen& now) const {
    const int count = int(now.rows.size());
    if (count == 0 || was.rows[0].samePlace(now.rows[0]))
        return 0;
    for (int k = 1; k < count; ++k) {
        if (now.rows[0].line >= 0 && was.rows[size_t(k)].samePlace(now.rows[0]))
            return k;
        if (was.rows[0].line >= 0 && now.rows[size_t(k)].samePlace(was.rows[0]))
            return -k;
    }
    return INT_MIN;
}

void LogView::repaintChanges(const Screen& was, const Screen& now) {
    QWidget* port = viewport();
    if (!was.valid || was.columns != now.columns || was.rowHeight != now.rowHeight ||
        was.size != now.size || was.rows.size() != now.rows.size()) {
        port->update();
        return;
    }
    // Only the text's own moves while following the end are moved on screen, so nothing painted
    // in place over the text is carried along; other changes of the rows are painted in place.
    int shift = scrolledRows(was, now);
    if (shift == INT_MIN || !(was.following && now.following))
        shift = 0;
    if (shift != 0)
        port->scroll(0, -shift * now.rowHeight);
    QRegion changed;
    QRect run;
    for (int slot = 0; slot < int(now.rows.size()); ++slot) {
        if (isSame(was, now, slot, shift))
            continue;
        const QRect rect = changedRect(was, now, slot, shift);
        // Rows of the same reach make one rectangle.
        if (run.left() == rect.left() && run.right() == rect.right() &&
            run.bottom() + 1 >= rect.top()) {
            run = run.united(rect);
            continue;
        }
        changed += run;
        run = rect;
    }
    changed += run;
    if (!changed.isEmpty())
        port->update(changed);
}

// Whether slot `slot` of `now` shows what slot `slot + shift` of `was` showed.
bool LogView::isSame(const Screen& was, const Screen& now, int slot, int shift) const {
    const int from = slot + shift;
    const ScreenRow& shows = now.rows[size_t(slot)];
    return from >= 0 && from < int(was.rows.size()) && was.rows[size_t(from)] == shows &&
           shows.line < firstChangedLine_;
}

// What of slot `slot` may change: as far as its glyphs reached and reach now, and a cell more for
// glyphs that lean out of theirs. Beyond that the row is background before and after; after a
// move, the part moved in from below the old screen was never shown and is painted by Qt's
// request anyway. Glyphs beyond ASCII may reach a little into the rows beside them.
QRect LogView::changedRect(const Screen& was, const Screen& now, int slot, int shift) const {
    const ScreenRow& shows = now.rows[size_t(slot)];
    const int from = slot + shift;
    const bool shown = from >= 0 && from < int(was.rows.size());
    const ScreenRow empty;
    const ScreenRow& showed = shown ? was.rows[size_t(from)] : empty;
    const int rowHeight = now.rowHeight;
    if (shows.loose || showed.loose)
        return QRect(0, (slot - 1) * rowHeight, now.size.width(), 3 * rowHeight);
    const int cells = qMax(shows.cells, showed.cells) + 1;
    const int width = qMin(now.size.width(), kMargin + int(std::ceil(cells * cells_.cellWidth())));
    return QRect(0, slot * rowHeight, width, rowHeight);
}

void LogView::repaintAll() {
    viewport()->update();
    if (flushPending_)
        shown_.valid = false; // known again at the catch-up
    else
        shown_ = screenNow();
}
