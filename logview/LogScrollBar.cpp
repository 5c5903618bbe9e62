#include "LogScrollBar.h"

#include <QStyleOptionSlider>

LogScrollBar::LogScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

LogScrollBar::Look LogScrollBar::lookNow() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    Look look;
    look.handle =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    look.state = option.state;
    look.atMinimum = option.sliderValue == option.minimum;
    look.atMaximum = option.sliderValue == option.maximum;
    return look;
}

// Range, page and value are set one after the other, and the bar may look different between two
// of them; only the look they end in counts, so the bar looks once control is back in the event
// loop, before anything is painted.
void LogScrollBar::sliderChange(SliderChange) {
    if (lookPending_)
        return;
    lookPending_ = true;
    QMetaObject::invokeMethod(this, &LogScrollBar::repaintIfChanged, Qt::QueuedConnection);
}

// A paint already asked for shows the bar as it is when it comes; the pixels of the last one are
// right for as long as the look stays the one it painted.
void LogScrollBar::repaintIfChanged() {
    lookPending_ = false;
    if (!paintedValid_ || !(lookNow() == painted_))
        update();
}

void LogScrollBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    painted_ = lookNow();
    paintedValid_ = true;
}
