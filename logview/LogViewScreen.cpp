// What the screen shows now, and bringing the viewport up to date with it (LogScreen.h).

#include "LogLine.h"
#include "LogView.h"

#include <QRegion>

#include <cmath>

LogScreen LogView::screenNow() const {
    LogScreen screen(followEnd_, rows_.columns(), cells_.rowHeight(), viewport()->size());
    if (store_.count() == 0)
        return screen;
    TextPos from;
    TextPos to;
    selection_.range(*this, &from, &to);
    const bool selecting = from != to;
    const TextPos caretAt = hasFocus() ? caret() : TextPos{-1, 0};
    for (RowPos at = top(); at.line < store_.count(); at = RowPos{at.line + 1, 0}) {
        int selFrom = 0;
        int selTo = 0;
        if (selecting && from.line <= at.line && at.line <= to.line) {
            selFrom = at.line == from.line ? from.column : 0;
            // A selection that ends at the end of a line looks as one that goes on past it.
            selTo =
                at.line == to.line && to.column < lineText(to.line).size() ? to.column : INT_MAX;
        }
        const QPoint caretCell =
            at.line == caretAt.line ? cellOf(at.line, caretAt.column) : QPoint(-1, -1);
        if (!screen.addLine(at.line, at.row, rowsOf(at.line), store_.widthCode(at.line), selFrom,
                            selTo, caretCell))
            break;
    }
    return screen;
}

void LogView::repaintChanges(const LogScreen& was, const LogScreen& now) {
    QWidget* port = viewport();
    const LogScreen::Changes changes =
        now.changesSince(was, firstChangedLine_, cells_.cellWidth(), kMargin);
    if (changes.all) {
        port->update();
        return;
    }
    if (changes.scroll != 0)
        port->scroll(0, -changes.scroll * cells_.rowHeight());
    if (!changes.repaint.isEmpty())
        port->update(changes.repaint);
}

void LogView::repaintAll() {
    viewport()->update();
    if (flushPending_)
        shown_ = LogScreen(); // known again at the catch-up
    else
        shown_ = screenNow();
}
