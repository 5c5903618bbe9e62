#pragma once

// The log as assistive technologies see it: a terminal's read-only, multi-line text of every line
// of the log, joined by '\n' (see LogAccessText), whose caret and selection are the view's own.
// Every question first brings the view up to date (LogView::flush), so answers match the store,
// and decodes only the lines it needs. Changes are announced by LogAccessChanges (once per
// catch-up, or as spoken lines once the board pauses), the user's caret and selection moves once
// per key or mouse event (LogAccessCaretWatch).
//
// Offsets are UTF-16 units and int, as Qt and AT-SPI have them: past INT_MAX characters the text
// is the newest lines that fit in INT_MAX, so a screen reader reaches the end of a very long log
// and loses its oldest part. Lines are the log's lines, not the rows they wrap into; a line, as
// in Qt's own texts, includes its '\n'. An offset of -1 stands for the end of the text.

#include "LogAccessCaretWatch.h"
#include "LogAccessChanges.h"
#include "LogAccessItems.h"
#include "LogAccessText.h"
#include "LogView.h"

#include <QAccessibleWidget>

class LogAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogAccessible(LogView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    using QAccessibleWidget::text;

private:
    LogView* view() const;
    const LogAccessText& synced() const;
    // The text piece by `boundary` before, at or after `offset` (LogAccessibleBoundaries.cpp).
    QString boundaryText(LogAccessSide side, int offset, QAccessible::TextBoundaryType boundary,
                         int* start, int* end) const;

    mutable LogAccessText text_;
    mutable LogAccessChanges changes_;
    LogAccessCaretWatch caretWatch_;
};

// Makes QAccessible build a LogAccessible for every LogView; safe to call more than once. The
// program calls it before it makes its first LogView (the window does, as it starts): Qt asks for
// a widget's accessible side as the widget is made, listened to or not, and keeps that answer.
void installLogAccessibleFactory();
