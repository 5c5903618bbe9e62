#include "LogAccessCaretWatch.h"

#include <QAccessible>
#include <QEvent>

LogAccessCaretWatch::LogAccessCaretWatch(LogView* view, OffsetOf offsetOf)
    : view_(view), offsetOf_(std::move(offsetOf)) {
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    // What sits on the viewport moves the caret too: a click on the new lines cue puts it at the
    // end.
    for (QWidget* onTop : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        onTop->installEventFilter(this);
}

bool LogAccessCaretWatch::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return false;
    }
    if (pending_ || !QAccessible::isActive())
        return false;
    pending_ = true;
    caret_ = view_->caret();
    anchor_ = view_->anchor();
    selected_ = view_->hasSelection();
    // Queued, so it runs once the view has handled this event and any that came with it.
    QMetaObject::invokeMethod(this, &LogAccessCaretWatch::check, Qt::QueuedConnection);
    return false;
}

void LogAccessCaretWatch::check() {
    pending_ = false;
    const LogView::TextPos caret = view_->caret();
    const LogView::TextPos anchor = view_->anchor();
    const bool selected = view_->hasSelection();
    if (caret == caret_ && (anchor == anchor_ || (!selected && !selected_)))
        return;
    const int caretOffset = offsetOf_(caret);
    if (caret != caret_) {
        QAccessibleTextCursorEvent moved(view_, caretOffset);
        QAccessible::updateAccessibility(&moved);
    }
    if (selected || selected_) {
        const int anchorOffset = offsetOf_(anchor);
        QAccessibleTextSelectionEvent selection(view_, qMin(anchorOffset, caretOffset),
                                                qMax(anchorOffset, caretOffset));
        selection.setCursorPosition(caretOffset);
        QAccessible::updateAccessibility(&selection);
    }
}
