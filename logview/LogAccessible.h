#pragma once

// The log as a screen reader sees it: a read-only, multi-line text whose characters are the lines
// around the view (those on screen and kAround more on each side), joined by '\n'. Offsets count
// UTF-16 units in that text; the caret and selection are the view's own.

#include "LogView.h"

#include <QAccessibleWidget>

#include <vector>

class LogAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    static constexpr int kAround = 50;

    explicit LogAccessible(LogView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    struct Window {
        int firstLine = 0;
        QString text;
        std::vector<int> starts; // offset of each line of the window in text
    };
    LogView* view() const;
    Window exposed() const;
    int offsetOf(const Window& window, LogView::TextPos pos) const;
    LogView::TextPos positionOf(const Window& window, int offset) const;
};

// Makes QAccessible build a LogAccessible for every LogView; safe to call more than once.
void installLogAccessibleFactory();
