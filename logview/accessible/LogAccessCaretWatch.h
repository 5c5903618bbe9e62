#pragma once

// Tells assistive technologies when the user moves the log's caret or changes its selection with
// keys or the mouse, so a screen reader reads the line or word the caret reaches. It looks at the
// caret before each key and mouse event the view, its viewport or a control on the viewport (the
// new lines cue) gets and again once the event is handled, so the view's input code needs no part
// in it; while the caret only follows arriving lines nothing is said (LogAccessChanges tells the
// new text).

#include "LogView.h"

#include <QObject>

#include <functional>

class LogAccessCaretWatch : public QObject {
    Q_OBJECT
public:
    // The offset of a text position in the log's accessible text.
    using OffsetOf = std::function<int(LogView::TextPos pos)>;

    // Watches `view`, its viewport and the controls on it, which outlive this object.
    LogAccessCaretWatch(LogView* view, OffsetOf offsetOf);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();

    LogView* view_;
    OffsetOf offsetOf_;
    bool pending_ = false;
    LogView::TextPos caret_;
    LogView::TextPos anchor_;
    bool selected_ = false;
};
