#pragma once

// The program's message boxes: modal, one OK button, a child of the window so they take its colour
// theme. Their texts are shown as plain text, never as markup, since much of what they hold comes
// from outside (device strings, process and file names, the system's messages).

#include <QMessageBox>
#include <QString>

class QWidget;

// Shows a box with `text` and, below it, `detail` (nothing when empty); returns when it is closed.
void showMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                    const QString& detail, QWidget* parent);
