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

struct KeyMove {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    Move kind;
};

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

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// 0 for word characters, 1 for spaces, 2 for anything else: a double click selects a run of one.
int charClass(QChar c) {
    return isWordChar(c) ? 0 : c.isSpace() ? 1 : 2;
}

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

LogView::TextPos LogView::clamp(TextPos pos) const {
    if (store_.count() == 0)
        return TextPos();
    pos.line = qBound(0, pos.line, store_.count() - 1);
    if (pos.column != 0)
        pos.column = qBound(0, pos.column, int(lineText(pos.line).size()));
    return pos;
}

void LogView::selectionRange(TextPos* from, TextPos* to) const {
    if (allSelected_) {
        *from = TextPos();
        *to = clamp(kEnd);
        return;
    }
    const TextPos a = clamp(anchor_);
    const TextPos c = clamp(caret_);
    *from = qMin(a, c);
    *to = qMax(a, c);
}

bool LogView::hasSelection() const {
    TextPos from;
    TextPos to;
    selectionRange(&from, &to);
    return from != to;
}

QString LogView::selectedText() const {
    if (allSelected_)
        return toPlainText();
    TextPos from;
    TextPos to;
    selectionRange(&from, &to);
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
    allSelected_ = false;
    anchor_ = clamp(anchor);
    caret_ = clamp(caret);
    caretPut();
    ensureVisible(caret_);
    viewport()->update();
}

void LogView::clearSelection() {
    TextPos from;
    TextPos to;
    selectionRange(&from, &to);
    allSelected_ = false;
    anchor_ = caret_ = from;
    caretPut();
    viewport()->update();
}

void LogView::selectAll() {
    allSelected_ = true;
    anchor_ = TextPos();
    caret_ = kEnd;
    viewport()->update();
}

void LogView::copy() const {
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void LogView::moveCaret(TextPos caret, bool extend) {
    // A selection keeps the end it was started from, even when that was the end of a log that
    // grows on.
    if (extend)
        anchor_ = allSelected_ ? TextPos() : clamp(anchor_);
    allSelected_ = false;
    caret_ = caret;
    if (!extend)
        anchor_ = caret;
    caretPut();
    if (caret == kEnd)
        followEndAgain();
    ensureVisible(caret);
    viewport()->update();
}

// The caret stays where it was put while lines arrive. While the view follows the end, a caret
// put at the end with nothing selected stays at the end as the text grows, and a caret put off
// the last line stops the following, so the caret stays in view.
void LogView::caretPut() {
    if (!followEnd_ || caret_ == kEnd)
        return;
    if (anchor_ == caret_ && caret_ == clamp(kEnd))
        anchor_ = caret_ = kEnd;
    else if (clamp(caret_).line < store_.count() - 1)
        stopFollowing();
}

LogView::TextPos LogView::moved(TextPos from, int kind) {
    from = clamp(from);
    const QString text = lineText(from.line);
    const int last = store_.count() - 1;
    switch (Move(kind)) {
    case Move::NextChar:
        if (from.column < text.size())
            return {from.line, from.column + (text.at(from.column).isHighSurrogate() ? 2 : 1)};
        return from.line < last ? TextPos{from.line + 1, 0} : from;
    case Move::PreviousChar:
        if (from.column > 0)
            return {from.line, from.column - (text.at(from.column - 1).isLowSurrogate() ? 2 : 1)};
        return from.line > 0 ? clamp({from.line - 1, INT_MAX}) : from;
    case Move::NextWord:
        if (from.column == text.size() && from.line < last)
            return {from.line + 1, 0};
        return {from.line, nextWordEnd(text, from.column)};
    case Move::PreviousWord:
        if (from.column == 0 && from.line > 0)
            return clamp({from.line - 1, INT_MAX});
        return {from.line, previousWordStart(text, from.column)};
    case Move::NextRow:
        return movedByRows(from, 1);
    case Move::PreviousRow:
        return movedByRows(from, -1);
    case Move::NextPage:
        return movedByRows(from, pageRows());
    case Move::PreviousPage:
        return movedByRows(from, -pageRows());
    case Move::LineStart:
        return {from.line, 0};
    case Move::LineEnd:
        return {from.line, int(text.size())};
    case Move::Start:
        return TextPos();
    case Move::End:
        return kEnd;
    }
    return from;
}

LogView::TextPos LogView::movedByRows(TextPos from, int rows) {
    const QPoint cell = layoutOf(from.line).cellOf(from.column);
    int line = from.line;
    int row = cell.y() + rows;
    while (row < 0 && line > 0)
        row += rowsOf(--line);
    while (row >= rowsOf(line) && line < store_.count() - 1)
        row -= rowsOf(line++);
    const LogLine target = layoutOf(line);
    row = qBound(0, row, target.rows() - 1);
    return {line, target.positionAt(row, cell.x())};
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
    if (store_.count() > 0) {
        for (const KeyMove& key : kKeyMoves) {
            const bool select = event->matches(key.select);
            if (select || event->matches(key.move)) {
                moveCaret(moved(caret_, int(key.kind)), select);
                return;
            }
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void LogView::selectWordAt(TextPos pos) {
    const QString text = lineText(pos.line);
    if (text.isEmpty())
        return setSelection(pos, pos);
    const int at = qMin<int>(pos.column, int(text.size()) - 1);
    const int kind = charClass(text.at(at));
    int start = at;
    int end = at + 1;
    while (start > 0 && charClass(text.at(start - 1)) == kind)
        --start;
    while (end < text.size() && charClass(text.at(end)) == kind)
        ++end;
    setSelection({pos.line, start}, {pos.line, end});
}

void LogView::selectLineAt(TextPos pos) {
    setSelection({pos.line, 0}, {pos.line, INT_MAX});
}

void LogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    flush();
    const TextPos pos = positionAt(event->position().toPoint());
    const bool tripleClick =
        lastDoubleClick_.isValid() &&
        lastDoubleClick_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        (event->position().toPoint() - doubleClickPoint_).manhattanLength() <
            QApplication::startDragDistance();
    lastDoubleClick_.invalidate();
    if (tripleClick) {
        selectLineAt(pos);
        return;
    }
    dragging_ = true;
    moveCaret(pos, event->modifiers() & Qt::ShiftModifier);
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    if (point.y() < 0)
        scrollRows(-1);
    else if (point.y() >= viewport()->height())
        scrollRows(1);
    caret_ = positionAt(point);
    // Text that moved on under the mouse would change what is being selected.
    if (caret_ != anchor_)
        stopFollowing();
    viewport()->update();
}

void LogView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    dragging_ = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && hasSelection() && !allSelected_)
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    flush();
    doubleClickPoint_ = event->position().toPoint();
    selectWordAt(positionAt(doubleClickPoint_));
    lastDoubleClick_.start();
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
    menu.exec(event->globalPos());
}
