/*
 * Answers Qt's accessibility questions about a LogView by translating between text offsets and the
 * view's lines and columns. Whatever needs the text or an offset goes through synced(), which
 * flushes the view and lets changes_ catch up before text_ is read. The selection is read from the
 * view and set on it, and so is the caret, except while changes_ holds one.
 */
#include "LogAccessible.h"

namespace {

QAccessibleInterface* logAccessibleFactory(const QString& key, QObject* object) {
    // The cast relies on the key naming the object's class; nullptr leaves the object to Qt's
    // other factories.
    if (key == QLatin1String("LogView") && object && object->isWidgetType())
        return new LogAccessible(static_cast<LogView*>(object));
    return nullptr;
}

} // namespace

void installLogAccessibleFactory() {
    // The initializer of a static local runs once, so later calls install nothing.
    static const bool installed = [] {
        QAccessible::installFactory(logAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// text_ is declared before changes_ and caretWatch_ and so is built first; changes_ takes its
// address.
LogAccessible::LogAccessible(LogView* view)
    // A terminal's role: a screen reader speaks what arrives at a terminal's caret.
    : QAccessibleWidget(view, QAccessible::Terminal),
      text_(view->store(), view->unitSums(), [view](int line) { return view->lineText(line); }),
      changes_(view, &text_),
      caretWatch_(view, [this](LogView::TextPos pos) { return synced().offsetOf(pos); }) {}

LogView* LogAccessible::view() const {
    return static_cast<LogView*>(widget());
}

const LogAccessText& LogAccessible::synced() const {
    // The flush comes first, so that the catch-up works on what the view has taken in. The result
    // is text_ itself, not a snapshot, so a later sync can change what it answers.
    view()->flush();
    changes_.catchUp();
    return text_;
}

void* LogAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State LogAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void LogAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !view()->hasSelection())
        return;
    // Synced before the anchor and caret are read, so they match the text that turns them into
    // offsets. A selection made backwards has its caret first, hence qMin and qMax below.
    const LogAccessText& text = synced();
    const LogView::TextPos a = view()->anchor();
    const LogView::TextPos c = view()->caret();
    *startOffset = text.offsetOf(qMin(a, c));
    *endOffset = text.offsetOf(qMax(a, c));
}

int LogAccessible::selectionCount() const {
    return view()->hasSelection() ? 1 : 0;
}

void LogAccessible::addSelection(int startOffset, int endOffset) {
    // There is one selection at most, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void LogAccessible::removeSelection(int) {
    // With both ends at the caret the selection is empty and the caret stays put.
    view()->setSelection(view()->caret(), view()->caret());
}

void LogAccessible::setSelection(int, int startOffset, int endOffset) {
    const LogAccessText& text = synced();
    view()->setSelection(text.positionOf(startOffset), text.positionOf(endOffset));
}

int LogAccessible::cursorPosition() const {
    const LogAccessText& text = synced();
    // Asked after the sync, so it reflects the catch-up; a negative value means no caret is held.
    const int held = changes_.heldCaret();
    return held >= 0 ? held : text.offsetOf(view()->caret());
}

void LogAccessible::setCursorPosition(int position) {
    const LogView::TextPos pos = synced().positionOf(position);
    view()->setSelection(pos, pos);
}

QString LogAccessible::text(int startOffset, int endOffset) const {
    return synced().text(startOffset, endOffset);
}

int LogAccessible::characterCount() const {
    return synced().count();
}

QRect LogAccessible::characterRect(int offset) const {
    const QRect rect = view()->characterRect(synced().positionOf(offset));
    // An empty rectangle is returned as it is; others move from viewport to screen coordinates,
    // which Qt expects.
    if (rect.isEmpty())
        return rect;
    return rect.translated(view()->viewport()->mapToGlobal(QPoint(0, 0)));
}

int LogAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    return synced().offsetOf(view()->positionAt(local));
}

void LogAccessible::scrollToSubstring(int startIndex, int) {
    // Only the start is brought into view; the end index is ignored.
    view()->ensureVisible(synced().positionOf(startIndex));
}

QString LogAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // No character of the log has attributes of its own, so one run covers the whole text. A
    // screen reader reads a line up to the end of the run it is given: an empty run at the
    // offset would cut the line's last character.
    const int count = synced().count();
    if (offset == -1)
        offset = count;
    // An offset equal to count is valid: a caret after the last character stands there.
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    *startOffset = 0;
    *endOffset = count;
    return QString();
}
