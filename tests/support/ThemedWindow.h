#pragma once

// The real window, for looking at its themes: TForm9 built in a made-up machine (a temporary
// settings folder, a mount table), with the controls a theme test looks at found by their object
// names.

#include "Main.h"
#include "MountTable.h"
#include "SettingsFolder.h"

#include <QColor>
#include <QImage>

class QComboBox;
class QFrame;
class QMenu;
class QPushButton;
class LogView;

class ThemedWindow {
public:
    ThemedWindow();

    TForm9& form() { return *form_; }
    QMenu* colourMenu() const;
    QFrame* panel() const;
    QComboBox* speedList() const;
    QPushButton* startButton() const;
    LogView* log() const;

private:
    SettingsFolder settings_;
    MountTable mounts_;
    std::unique_ptr<TForm9> form_;
};

// Shows `window` and waits up to five seconds for it to become the active window; returns whether
// it did.
bool showActive(QWidget& window);

// Gives `widget` the focus as a Tab press would, so styles that show focus only after keyboard
// navigation show it too.
void giveKeyboardFocus(QWidget* widget);

// Counts the pixels of `image` within `tolerance` of `colour` in each of red, green and blue.
int pixelsNear(const QImage& image, const QColor& colour, int tolerance = 6);
