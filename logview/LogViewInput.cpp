// What users do with the log: select with mouse and keyboard, copy, scroll by keys, the context
// menu.

#include "LogLine.h"
#include "LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>

namespace {

// Applies keys, mouse actions and direct calls to selection_, then settles whether the view goes
// on following the end. Putting the caret ends in showPutCaret(), which runs caretPut() and
// scrolls the caret into view; dragging, clearing and selecting all leave that scroll out. Text
// for the clipboard comes from selectedText(), whether copied on request or offered when the mouse
// button is released.
struct KeyMove {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    LogSelection::Move kind;
};

using Move = LogSelection::Move;
// An entry holds one kind for both shortcuts, as they differ only in whether the anchor stays
// behind.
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

bool LogView::hasSelection() const {
    return !selection_.isEmpty(*this);
}

QString LogView::selectedText() const {
    // Needs no range: the whole text is taken directly.
    if (selection_.allSelected())
        return toPlainText();
    TextPos from;
    TextPos to;
    selection_.range(*this, &from, &to);
    if (from == to)
        return QString();
    QString text;
    for (int line = from.line; line <= to.line; ++line) {
        const QString whole = lineText(line);
        const int start = line == from.line ? from.column : 0;
        const int end = line == to.line ? to.column : int(whole.size());
        if (line > from.line)
            text += u'\n';
        text += QStringView(whole).mid(start, end - start);
    }
    return text;
}

void LogView::setSelection(TextPos anchor, TextPos caret) {
    selection_.select(*this, anchor, caret);
    showPutCaret();
}

void LogView::clearSelection() {
    // Followed by caretPut() and not showPutCaret(), so that clearing does not scroll to a caret
    // out of view.
    selection_.clear(*this);
    caretPut();
    viewport()->update();
}

// Neither scrolls nor changes whether the view follows the end.
void LogView::selectAll() {
    selection_.selectAll();
    viewport()->update();
}

void LogView::copy() const {
    // Without a selection the clipboard keeps what it holds.
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

// The caret stays where it was put while lines arrive. While the view follows the end, a caret
// put at the end with nothing selected stays at the end as the text grows, and a caret put off
// the last line stops the following, so the caret stays in view.
void LogView::caretPut() {
    if (!followEnd_ || selection_.caretAtEnd())
        return;
    selection_.stickToEnd(*this);
    if (!selection_.caretAtEnd() && caret().line < store_.count() - 1)
        stopFollowing();
}

void LogView::showPutCaret() {
    caretPut();
    // A caret at the end also takes up following again after the user had scrolled away;
    // scrollToEnd() relies on this.
    if (selection_.caretAtEnd())
        followEndAgain();
    // Comes after following is settled, since that can change which row is at the top.
    ensureVisible(caret());
    viewport()->update();
}

// Without extend the selection collapses to the new caret.
void LogView::moveCaret(TextPos caret, bool extend) {
    selection_.moveTo(*this, caret, extend);
    showPutCaret();
}

void LogView::keyPressEvent(QKeyEvent* event) {
    // Comes before the keys are looked at, so that copying, selecting and moving work on the same
    // lines.
    flush();
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    if (store_.count() > 0) {
        for (const KeyMove& key : kKeyMoves) {
            // The selecting shortcut is tested first, so it wins should both match.
            const bool select = event->matches(key.select);
            if (select || event->matches(key.move)) {
                // The page size is passed with each kind, though only page moves have a use for
                // it.
                selection_.move(*this, key.kind, select, pageRows());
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
    // Counts only if the press comes soon after the double click and close to it; otherwise it is
    // a plain click that puts the caret.
    const bool tripleClick =
        lastDoubleClick_.isValid() &&
        lastDoubleClick_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        (event->position().toPoint() - doubleClickPoint_).manhattanLength() <
            QApplication::startDragDistance();
    lastDoubleClick_.invalidate();
    if (tripleClick) {
        selection_.selectLineAt(*this, pos);
        showPutCaret();
        return;
    }
    // Set only for a plain press, so that after a triple click moving the mouse leaves the line
    // selected.
    dragging_ = true;
    moveCaret(pos, event->modifiers() & Qt::ShiftModifier);
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
    // The button state is checked as well, in case the release never reached the view.
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    if (point.y() < 0)
        scrollRows(-1);
    else if (point.y() >= viewport()->height())
        scrollRows(1);
    // Works out the position after scrolling, so the selection grows into the row just brought in.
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
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only platforms with a selection clipboard, such as X11, get the text here; the ordinary
    // clipboard stays as it is.
    if (clipboard->supportsSelection() && hasSelection() && !selection_.allSelected())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    flush();
    doubleClickPoint_ = event->position().toPoint();
    selection_.selectWordAt(*this, positionAt(doubleClickPoint_));
    showPutCaret();
    // Starts the time in which the next press counts as a triple click.
    lastDoubleClick_.start();
    dragging_ = false;
}

void LogView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy"), this, [this] { copy(); });
    copyAction->setShortcut(QKeySequence::Copy);
    // Decided once, as the menu opens.
    copyAction->setEnabled(hasSelection());
    QAction* selectAllAction = menu.addAction(tr("Select All"), this, [this] { selectAll(); });
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    selectAllAction->setEnabled(store_.count() > 0);
    menu.exec(event->globalPos());
}
