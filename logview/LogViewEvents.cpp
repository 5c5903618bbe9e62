// How the log view answers Qt's events: paints, resizes, font and palette changes, the scroll
// bar, the wheel, keys, the mouse and the context menu.

#include "LogLine.h"
#include "LogNewLinesCue.h"
#include "LogRowPainter.h"
#include "LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

#include <utility>

namespace {

// Turns Qt's events into changes of the scroll position, the caret and the selection, and draws
// the result. A left press sets dragging_, mouse moves extend the selection while it holds, and
// the release clears it. A double click leaves its time and place for the next press, which may
// then count as a triple click. A font change rebuilds the row index from the measured lines,
// while palette and style changes only repaint.
struct KeyMove {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    LogSelection::Move kind;
};

using Move = LogSelection::Move;
// Searched from the top, and the first entry that matches wins. Both shortcuts of an entry make
// the same move; which one matched decides whether the selection is extended.
constexpr KeyMove kKeyMoves[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Move::NextChar},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Move::PreviousChar},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Move::NextWord},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Move::PreviousWord},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Move::NextRow},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Move::PreviousRow},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Move::NextPage},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Move::PreviousPage},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Move::LineStart},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Move::LineEnd},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Move::Start},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Move::End},
};

} // namespace

// Paints the rows that meet the region asked for, and the rows beside them whose glyphs beyond
// ASCII may reach into it; Qt clips the painting to the region. Only these lines are decoded,
// laid out and searched for the find pattern's matches.
void LogView::paintEvent(QPaintEvent* event) {
    flush();
    QPainter painter(viewport());
    LogRowPainter rows(painter, cells_, palette(), boardColours(), kMargin);
    const QRect area = event->rect();
    // Comes before the test for an empty log, so that an empty view still gets its background.
    rows.fillBackground(event->region());
    if (store_.count() == 0)
        return;
    TextPos from;
    TextPos to;
    selection_.range(layout_, &from, &to);
    const int rowHeight = cells_.rowHeight();
    // One row past the area, for glyphs that reach up from the row below. With an area ending at
    // pixel 59 and rows 16 high the band ends at 76, so a row starting at 64 is still looked at.
    const int bandEnd = qMin(viewport()->height(), area.bottom() + 1 + rowHeight);
    const RowPos first = top();
    int y = 0;
    for (int line = first.line, row = first.row; line < store_.count() && y < bandEnd;
         ++line, row = 0) {
        // Negative when the first line shown begins above the viewport: with its row 2 at the top
        // and rows 16 high, lineTop is -32.
        const int lineTop = y - row * rowHeight;
        const int lineEnd = lineTop + layout_.rowsOf(line) * rowHeight;
        const int reach = layout_.isLoose(line) ? rowHeight : 0;
        // lineEnd is the first pixel after the line but area.bottom() is the last one inside the
        // area, hence <= in one test and > in the other. A skipped line must still move y on, or
        // the lines after it would be painted too high.
        if (lineEnd <= area.top() - reach || lineTop > area.bottom() + reach) {
            y = lineEnd;
            continue;
        }
        const LogLine layout = layout_.layoutOf(line);
        const LogRowMarks marks = marksOf(line, from, to);
        for (; row < layout.rows() && y < bandEnd; ++row, y += rowHeight)
            if (y + rowHeight > area.top() - reach && y <= area.bottom() + reach)
                rows.paintRow(layout, row, y, marks);
        if (hasFocus() && line == caret().line) {
            const QPoint cell = layout.cellOf(caret().column);
            const int caretTop = lineTop + cell.y() * rowHeight;
            // Leaves out a caret in a row scrolled off above. With row 2 of the line at the top
            // and rows 16 high, a caret in row 1 has caretTop -16, below the limit of 0.
            if (caretTop >= lineTop + (first.line == line ? first.row * rowHeight : 0))
                rows.paintCaret(cell.x(), caretTop);
        }
    }
}

void LogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void LogView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        return takeFont();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        repaintAll();
}

// The lines rewrap in the new font's cells. The caret and the selection stay on their characters;
// a view that does not follow the end keeps the line at its top there, from the row that shows
// the character the top row started with, unless a caret that was in sight would leave it: a
// larger text is asked for to read what is at the caret.
void LogView::takeFont() {
    flush();
    const bool keepTop = !followEnd_ && top_.line < store_.count();
    const int topColumn = keepTop ? layout_.columnAt(top_.line, top_.row, 0) : 0;
    const bool caretSeen = keepTop && !characterRect(caret()).isEmpty();
    // Rows may keep their places and still show other glyphs.
    onScreen_ = LogScreen();
    const LogFontCells was = std::exchange(cells_, LogFontCells(font()));
    // A change of size mostly leaves every line as many cells wide: then only the rows are
    // recounted, from the widths, however long the log.
    if (!cells_.measuresAs(was))
        remeasureLines();
    // Told, not inherited: a style sheet on the window stops a font from reaching the children.
    cue_->setFont(font());
    rows_.setColumns(columnsForWidth());
    if (keepTop)
        top_.row = layout_.cellOf(top_.line, topColumn).y();
    relayout();
    if (caretSeen)
        ensureVisible(caret());
}

// Only lines with characters beyond ASCII have widths that depend on the font.
void LogView::remeasureLines() {
    for (int i = 0; i < measured_; ++i) {
        if (rows_.rawWidthCode(i) & LogLine::kFontBit) {
            const LogShownText shown = store_.shownText(i, LogTextMode::Styled);
            const Measures found = measureLine(store_.bytes(i), shown.bytes());
            rows_.setWidthCodes(i, found.code, found.rawCode, store_);
        }
    }
}

// The distances are ignored: the bar's value alone gives the new place. While syncing_ is set, a
// change of the bar is not taken as a request to scroll.
void LogView::scrollContentsBy(int, int) {
    if (!syncing_)
        onScrollBarMoved(verticalScrollBar()->value());
}

void LogView::wheelEvent(QWheelEvent* event) {
    // Fine wheels and touchpads send parts of a notch, so the rest is carried over. With 120 to a
    // notch, three deltas of 50 add up to 150: one notch, and 30 kept. Division rounds towards
    // zero, so scrolling the other way works alike with a negative rest.
    wheelRest_ += event->angleDelta().y();
    const int notches = wheelRest_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRest_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    scrollRows(-qint64(notches) * QApplication::wheelScrollLines());
    // Accepted even when no full notch has come together, so the part already counted does not
    // scroll a parent as well.
    event->accept();
}

void LogView::keyPressEvent(QKeyEvent* event) {
    flush();
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    // In an empty log there is nowhere to move, so these keys go on to the base class.
    if (store_.count() > 0) {
        for (const KeyMove& key : kKeyMoves) {
            const bool select = event->matches(key.select);
            if (select || event->matches(key.move)) {
                selection_.move(layout_, key.kind, select, pageRows());
                showPutCaret();
                return;
            }
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void LogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    flush();
    const TextPos pos = positionAt(event->position().toPoint());
    // Qt has no triple click event: the third click arrives as a plain press. isValid() is tested
    // first because elapsed() means nothing on an invalid timer.
    const bool tripleClick =
        lastDoubleClick_.isValid() &&
        lastDoubleClick_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        (event->position().toPoint() - doubleClickPoint_).manhattanLength() <
            QApplication::startDragDistance();
    // Any left press uses up the double click, so a fourth quick click is an ordinary one.
    lastDoubleClick_.invalidate();
    if (tripleClick) {
        selection_.selectLineAt(layout_, pos);
        showPutCaret();
        // Leaves before dragging_ is set, so moving the mouse does not cut the selected line
        // short.
        return;
    }
    dragging_ = true;
    moveCaret(pos, event->modifiers() & Qt::ShiftModifier);
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    // Each move event outside the viewport scrolls by one row. This comes before positionAt(),
    // which counts from the row then at the top.
    if (point.y() < 0)
        scrollRows(-1);
    else if (point.y() >= viewport()->height())
        scrollRows(1);
    selection_.dragTo(positionAt(point));
    // Text that moved on under the mouse would change what is being selected.
    if (caret() != anchor())
        stopFollowing();
    viewport()->update();
}

void LogView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    dragging_ = false;
    if (QGuiApplication::clipboard()->supportsSelection() && !selection_.allSelected())
        copy(QClipboard::Selection);
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    flush();
    doubleClickPoint_ = event->position().toPoint();
    selection_.selectWordAt(layout_, positionAt(doubleClickPoint_));
    showPutCaret();
    lastDoubleClick_.start();
    // The button is still down here; moves before its release must not change the selected word.
    dragging_ = false;
}

void LogView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy"), this, [this] { copy(); });
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(hasSelection());
    QAction* selectAllAction = menu.addAction(tr("Select All"), this, [this] { selectAll(); });
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    selectAllAction->setEnabled(store_.count() > 0);
    // Blocks until the menu closes. The actions were enabled by the state before that, and copy()
    // tests the selection again when chosen.
    menu.exec(event->globalPos());
}
