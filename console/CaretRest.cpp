/*
 * Restarts a single-shot timer at each focus, key, click or input-method event of the field. When
 * it runs out, the application-wide flash time is saved and set to 0; the next such event, the
 * loss of focus or destruction puts it back.
 */
#include "CaretRest.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>

CaretRest::CaretRest(QWidget* field) : QObject(field) {
    rest_.setSingleShot(true);
    rest_.setInterval(kBlinkMs);
    connect(&rest_, &QTimer::timeout, this, &CaretRest::rest);
    field->installEventFilter(this);
}

CaretRest::~CaretRest() {
    wake();
}

// A flash time of 0 is Qt's own "do not blink": every line edit shows its caret steadily.
void CaretRest::rest() {
    // A second pass would save the 0 set below and lose the real flash time.
    if (resting_)
        return;
    flashTime_ = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    resting_ = true;
}

void CaretRest::wake() {
    if (!resting_)
        return;
    resting_ = false;
    QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
}

bool CaretRest::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
        wake();
        rest_.start();
        break;
    case QEvent::FocusOut:
        rest_.stop();
        wake();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
