#pragma once

// F10 for the menu bar, as on the usual Linux desktops, without mnemonics in the menus' texts.
// The keyboard goes to the menu bar with its first menu active; once a menu item is chosen, or the
// menu bar is left with Escape, it goes back to where it was (the send field, the log), as after
// Alt in Qt's own keyboard handling of a menu bar.

#include <QObject>
#include <QPointer>

class QMenuBar;
class QWidget;

class MenuBarKeys : public QObject {
    Q_OBJECT
public:
    // F10 in `window` opens `bar`.
    MenuBarKeys(QWidget* window, QMenuBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();
    void giveBack();

    QMenuBar* bar_;
    QPointer<QWidget> before_;
};
