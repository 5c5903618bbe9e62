/*
 * Presents the log to assistive technology as read-only, multi-line text. It exposes not the whole
 * log but a window of it: the visible lines and up to kAround more on either side, joined by
 * newlines. Calls that deal in text offsets build this window afresh with exposed(), then convert
 * through offsetOf and positionOf. An offset therefore counts from the window's first line, and
 * can mean another place once the log scrolls or changes.
 */
#include "LogAccessible.h"

#include <algorithm>

namespace {

// Returning null for other keys lets Qt go on to its other factories; the key is what justifies
// the cast to LogView.
QAccessibleInterface* logAccessibleFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("LogView") && object && object->isWidgetType())
        return new LogAccessible(static_cast<LogView*>(object));
    return nullptr;
}

} // namespace

void installLogAccessibleFactory() {
    // The static's initializer runs once however often this is called, so the factory is not
    // registered twice.
    static const bool installed = [] {
        QAccessible::installFactory(logAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

LogAccessible::LogAccessible(LogView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

LogView* LogAccessible::view() const {
    return static_cast<LogView*>(widget());
}

void* LogAccessible::interface_cast(QAccessible::InterfaceType type) {
    // QAccessibleWidget offers no text interface of its own, so without this answer clients could
    // not reach the text methods below.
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

QString LogAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Value)
        return exposed().text;
    return QAccessibleWidget::text(type);
}

LogAccessible::Window LogAccessible::exposed() const {
    Window window;
    int first = 0;
    int last = -1;
    view()->visibleLines(&first, &last);
    window.firstLine = qMax(0, first - kAround);
    // With no lines in the log, end is -1 and starts stays empty, a case offsetOf and positionOf
    // test for first.
    const int end = qMin(view()->lineCount() - 1, last + kAround);
    for (int line = window.firstLine; line <= end; ++line) {
        if (line > window.firstLine)
            window.text += u'\n';
        // Recorded after the newline is added: lines "ab" and "c" give the text "ab\nc" and the
        // starts 0 and 3.
        window.starts.push_back(int(window.text.size()));
        window.text += view()->lineText(line);
    }
    return window;
}

// A position above the window becomes offset 0 and one below it the end of the text, so a
// selection reaching outside is reported cut to the window.
int LogAccessible::offsetOf(const Window& window, LogView::TextPos pos) const {
    if (window.starts.empty() || pos.line < window.firstLine)
        return 0;
    const size_t index = size_t(pos.line - window.firstLine);
    if (index >= window.starts.size())
        return int(window.text.size());
    // One before the next start is this line's newline; a column past the line's end stops there
    // instead of running into the next line.
    const int lineEnd =
        index + 1 < window.starts.size() ? window.starts[index + 1] - 1 : int(window.text.size());
    return qMin(window.starts[index] + pos.column, lineEnd);
}

LogView::TextPos LogAccessible::positionOf(const Window& window, int offset) const {
    if (window.starts.empty())
        return LogView::TextPos();
    // Finds the first line that starts after offset; the line before it holds the offset. With
    // starts 0 and 3, offset 2 is column 2 of the first line and offset 3 is column 0 of the
    // second. A negative offset becomes the window's start.
    const auto after = std::upper_bound(window.starts.begin(), window.starts.end(), offset);
    const int index = qMax(0, int(after - window.starts.begin()) - 1);
    return {window.firstLine + index, qMax(0, offset - window.starts[size_t(index)])};
}

void LogAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !view()->hasSelection())
        return;
    const Window w = exposed();
    const LogView::TextPos a = view()->anchor();
    const LogView::TextPos c = view()->caret();
    *startOffset = offsetOf(w, qMin(a, c));
    *endOffset = offsetOf(w, qMax(a, c));
}

int LogAccessible::selectionCount() const {
    return view()->hasSelection() ? 1 : 0;
}

void LogAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void LogAccessible::removeSelection(int) {
    // Anchor and caret on one spot make the selection empty while the caret stays where it was.
    view()->setSelection(view()->caret(), view()->caret());
}

void LogAccessible::setSelection(int, int startOffset, int endOffset) {
    // Both ends are converted against the same window, so they count from the same first line.
    const Window w = exposed();
    view()->setSelection(positionOf(w, startOffset), positionOf(w, endOffset));
}

int LogAccessible::cursorPosition() const {
    return offsetOf(exposed(), view()->caret());
}

void LogAccessible::setCursorPosition(int position) {
    const Window w = exposed();
    view()->setSelection(positionOf(w, position), positionOf(w, position));
}

QString LogAccessible::text(int startOffset, int endOffset) const {
    return exposed().text.mid(startOffset, endOffset - startOffset);
}

int LogAccessible::characterCount() const {
    return int(exposed().text.size());
}

QRect LogAccessible::characterRect(int offset) const {
    const QRect rect = view()->characterRect(positionOf(exposed(), offset));
    if (rect.isEmpty())
        return rect;
    // The view answers in viewport coordinates, while accessibility clients expect screen
    // coordinates; offsetAtPoint converts the other way.
    return rect.translated(view()->viewport()->mapToGlobal(QPoint(0, 0)));
}

int LogAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    return offsetOf(exposed(), view()->positionAt(local));
}

void LogAccessible::scrollToSubstring(int startIndex, int) {
    view()->ensureVisible(positionOf(exposed(), startIndex));
}

QString LogAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return QString();
}
