#include "LogScreen.h"

#include "LogLine.h"

#include <climits>
#include <cmath>

LogScreen::LogScreen(bool following, int columns, int rowHeight, QSize size)
    : valid_(true), following_(following), columns_(columns), rowHeight_(rowHeight), size_(size) {
    const int count = qMax(0, (size.height() + rowHeight - 1) / rowHeight);
    rows_.assign(size_t(count), LogScreenRow());
}

bool LogScreen::addLine(int line, int firstRow, int rows, quint16 widthCode, int selFrom, int selTo,
                        QPoint caretCell, int prefixCells) {
    const int count = int(rows_.size());
    LogScreenRow shows;
    shows.line = line;
    shows.selFrom = selFrom;
    shows.selTo = selTo;
    shows.loose = widthCode & LogLine::kFontBit;
    const int width = (widthCode & LogLine::kWidthLimit) + prefixCells;
    for (int row = firstRow; row < rows && filled_ < count; ++row, ++filled_) {
        shows.row = row;
        shows.caretColumn = row == caretCell.y() ? caretCell.x() : -1;
        // An ASCII line fills its rows cell by cell; other lines are taken as filling them.
        shows.cells = shows.loose ? columns_ : qBound(0, width - row * columns_, columns_);
        shows.cells = qMax(shows.cells, shows.caretColumn + 1);
        rows_[size_t(filled_)] = shows;
    }
    return filled_ < count;
}

LogScreen::Changes LogScreen::changesSince(const LogScreen& was, int firstChangedLine,
                                           qreal cellWidth, int margin) const {
    Changes changes;
    if (!was.valid_ || was.columns_ != columns_ || was.rowHeight_ != rowHeight_ ||
        was.size_ != size_ || was.rows_.size() != rows_.size()) {
        changes.all = true;
        return changes;
    }
    // Only the text's own moves while following the end are moved on screen, so nothing painted
    // in place over the text is carried along; other changes of the rows are painted in place.
    int shift = scrolledRows(was);
    if (shift == INT_MIN || !(was.following_ && following_))
        shift = 0;
    changes.scroll = shift;
    QRect run;
    for (int slot = 0; slot < int(rows_.size()); ++slot) {
        if (isSame(was, slot, shift, firstChangedLine))
            continue;
        const QRect rect = changedRect(was, slot, shift, cellWidth, margin);
        // Rows of the same reach make one rectangle.
        if (run.left() == rect.left() && run.right() == rect.right() &&
            run.bottom() + 1 >= rect.top()) {
            run = run.united(rect);
            continue;
        }
        changes.repaint += run;
        run = rect;
    }
    changes.repaint += run;
    return changes;
}

// Rows the text moved up from `was` to this screen (negative: down), found by where a row of the
// one screen stands on the other; INT_MIN when the two share no row.
int LogScreen::scrolledRows(const LogScreen& was) const {
    const int count = int(rows_.size());
    if (count == 0 || was.rows_[0].samePlace(rows_[0]))
        return 0;
    for (int k = 1; k < count; ++k) {
        if (rows_[0].line >= 0 && was.rows_[size_t(k)].samePlace(rows_[0]))
            return k;
        if (was.rows_[0].line >= 0 && rows_[size_t(k)].samePlace(was.rows_[0]))
            return -k;
    }
    return INT_MIN;
}

// Whether slot `slot` shows what slot `slot + shift` of `was` showed.
bool LogScreen::isSame(const LogScreen& was, int slot, int shift, int firstChangedLine) const {
    const int from = slot + shift;
    const LogScreenRow& shows = rows_[size_t(slot)];
    return from >= 0 && from < int(was.rows_.size()) && was.rows_[size_t(from)] == shows &&
           shows.line < firstChangedLine;
}

// What of slot `slot` may change: as far as its glyphs reached and reach now, and a cell more for
// glyphs that lean out of theirs. Beyond that the row is background before and after; after a
// move, the part moved in from below the old screen was never shown and is painted by Qt's
// request anyway. Glyphs beyond ASCII may reach a little into the rows beside them.
QRect LogScreen::changedRect(const LogScreen& was, int slot, int shift, qreal cellWidth,
                             int margin) const {
    const LogScreenRow& shows = rows_[size_t(slot)];
    const int from = slot + shift;
    const bool shown = from >= 0 && from < int(was.rows_.size());
    const LogScreenRow empty;
    const LogScreenRow& showed = shown ? was.rows_[size_t(from)] : empty;
    if (shows.loose || showed.loose)
        return QRect(0, (slot - 1) * rowHeight_, size_.width(), 3 * rowHeight_);
    const int cells = qMax(shows.cells, showed.cells) + 1;
    const int width = qMin(size_.width(), margin + int(std::ceil(cells * cellWidth)));
    return QRect(0, slot * rowHeight_, width, rowHeight_);
}
