#pragma once

// Left and Right in an open menu of the menu bar open the menu beside it, as F10 opens the first:
// the menu open, no item current yet, so a screen reader says the menu's name. Qt's own walk
// along the bar gives the focus back to the control that had it at each step, and a screen reader
// then says that control and the window's title instead of the menu. Here the open menu closes
// first, and the bar opens the next one from a bar with no menu open, which leaves the focus be.

#include <QObject>

class QMenuBar;

class MenuBarWalk : public QObject {
    Q_OBJECT
public:
    // Watches the menus of `bar` (those it holds now), which outlives the walk.
    explicit MenuBarWalk(QMenuBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens the menu `step` places along the bar from `menu`, round the ends.
    void openBeside(QObject* menu, int step);

    QMenuBar* bar_;
};
