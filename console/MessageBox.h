#pragma once

// The program's message boxes: modal, a child of the window so they take its colour theme. Their
// texts are shown as plain text, never as markup, since much of what they hold comes from outside
// (device strings, process and file names, the system's messages).

#include <QMessageBox>
#include <QString>

class QWidget;

// Shows a box with `text` and, below it, `detail` (nothing when empty), and one OK button;
// returns when it is closed.
void showMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                    const QString& detail, QWidget* parent);

// Asks `question` with two buttons, `yes` (the default) and Cancel; returns whether `yes` was
// chosen. Escape and closing the box cancel.
bool askMessageBox(const QString& title, const QString& question, const QString& yes,
                   QWidget* parent);
