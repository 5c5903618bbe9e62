#pragma once

// The caret of a focused text field stops blinking after kBlinkMs without a key, as GTK's does
// (its cursor-blink-timeout), and blinks again at the next key or click: a window left open all
// day with the send field focused then wakes nothing. The caret stays shown while it rests.

#include <QObject>
#include <QTimer>

class QWidget;

class CaretRest : public QObject {
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 10000;

    // Watches `field`; a child of it.
    explicit CaretRest(QWidget* field);
    ~CaretRest() override;

    bool resting() const { return resting_; }
    // How long the caret blinks after a key; tests make it short.
    void setBlinkMs(int ms) { rest_.setInterval(ms); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rest();
    void wake();

    QTimer rest_;
    int flashTime_ = 0; // the desktop's, put back when the caret wakes
    bool resting_ = false;
};
