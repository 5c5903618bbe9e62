#include "MenuBarKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>

MenuBarKeys::MenuBarKeys(QWidget* window, QMenuBar* bar) : QObject(window), bar_(bar) {
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    connect(f10, &QShortcut::activated, this, &MenuBarKeys::open);
    // After the item's own handler: one that moves the focus itself (Find) keeps its choice.
    connect(bar_, &QMenuBar::triggered, this, &MenuBarKeys::giveBack, Qt::QueuedConnection);
    bar_->installEventFilter(this);
}

void MenuBarKeys::open() {
    QWidget* focused = QApplication::focusWidget();
    if (focused != bar_)
        before_ = focused;
    bar_->setFocus(Qt::MenuBarFocusReason);
    if (!bar_->actions().isEmpty())
        bar_->setActiveAction(bar_->actions().first());
}

// Leaving the bar with Escape leaves the window with no focus at all, unless it is given back.
void MenuBarKeys::giveBack() {
    QWidget* focused = QApplication::focusWidget();
    if (before_ && (focused == bar_ || focused == nullptr))
        before_->setFocus(Qt::MenuBarFocusReason);
    before_ = nullptr;
}

// An open menu has the keyboard to itself; an Escape that reaches the bar leaves it.
bool MenuBarKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bar_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        QMetaObject::invokeMethod(this, &MenuBarKeys::giveBack, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
