/*
 * Moves Left and Right from one open menu of the bar to its neighbour, by filtering the key
 * presses the bar's menus receive and opening the next usable menu in their place.
 */
#include "MenuBarWalk.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

MenuBarWalk::MenuBarWalk(QMenuBar* bar) : QObject(bar), bar_(bar) {
    // Only menus get the filter, which is what makes eventFilter's cast of `watched` to QMenu
    // valid.
    for (QAction* top : bar->actions()) {
        if (top->menu())
            top->menu()->installEventFilter(this);
    }
}

bool MenuBarWalk::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrows on the numeric keypad carry KeypadModifier, so they count as plain.
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return false;
    auto* menu = static_cast<QMenu*>(watched);
    const QAction* item = menu->activeAction();
    if (key->key() == Qt::Key_Left) {
        openBeside(menu, -1);
        return true;
    }
    // Right opens an item's own submenu, where there is one.
    if (key->key() == Qt::Key_Right && !(item && item->menu())) {
        openBeside(menu, 1);
        return true;
    }
    return false;
}

void MenuBarWalk::openBeside(QObject* menu, int step) {
    QList<QAction*> tops;
    for (QAction* top : bar_->actions()) {
        if (top->menu() && top->isVisible() && top->isEnabled())
            tops.append(top);
    }
    qsizetype at = 0;
    while (at < tops.size() && tops[at]->menu() != menu)
        ++at;
    if (at == tops.size())
        return;
    static_cast<QMenu*>(menu)->hide();
    // Adding the size keeps the remainder from going negative: Left from the first of three gives
    // (0 - 1 + 3) % 3 = 2, the last.
    bar_->setActiveAction(tops[(at + step + tops.size()) % tops.size()]);
}
