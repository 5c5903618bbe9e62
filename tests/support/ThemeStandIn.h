#pragma once

// A window with the controls the console window shows, under the same object names, so themes can
// be looked at and measured without the window's own logic.

#include "LogView.h"

#include <QColor>
#include <QImage>
#include <QMainWindow>

class QComboBox;
class QFrame;
class QMenu;
class QPushButton;

struct ThemeStandIn {
    ThemeStandIn();

    QMainWindow window;
    QMenu* colourMenu = nullptr;
    QFrame* panel = nullptr;
    QComboBox* driveList = nullptr;
    QComboBox* portList = nullptr;
    QComboBox* speedList = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* clearButton = nullptr;
    LogView* log = nullptr;
};

// The log's font as the window sets it: "FixedSys" 14 with a fixed-pitch fallback.
QFont standInLogFont();

// Shows `window` and waits up to five seconds for it to become the active window; returns whether
// it did.
bool showActive(QWidget& window);

// Gives `widget` the focus as a Tab press would, so styles that show focus only after keyboard
// navigation show it too.
void giveKeyboardFocus(QWidget* widget);

// Counts the pixels of `image` within `tolerance` of `colour` in each of red, green and blue.
int pixelsNear(const QImage& image, const QColor& colour, int tolerance = 6);
