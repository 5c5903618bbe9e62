#pragma once

// The log's scroll bar, repainted only when it looks different. While the log follows its end the
// range grows every tick, but the handle, long since at its least length, stays at the bottom:
// asking for a paint of the bar then would only repaint the same pixels (and the window's
// background below them). Range and value stay exact for everyone who reads them.

#include <QRect>
#include <QScrollBar>
#include <QStyle>

class LogScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit LogScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    // Asks for a paint only when the bar's look differs from the look last painted.
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the style draws from the range and the value.
    struct Look {
        QRect handle;
        QStyle::State state;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look& o) const {
            return handle == o.handle && state == o.state && atMinimum == o.atMinimum &&
                   atMaximum == o.atMaximum;
        }
    };
    Look lookNow() const;
    void repaintIfChanged();

    Look painted_;
    bool paintedValid_ = false;
    bool lookPending_ = false;
};
