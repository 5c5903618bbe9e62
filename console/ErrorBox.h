#pragma once

// The program's one error box. Every event handler runs through guarded(), so an error that
// escapes it ends that handler, is shown with its message (and detail), and the program goes on.
// Errors never travel through Qt's own frames.

#include <QString>

#include <functional>

// Shows a critical message box with the message and, below it, the detail.
void showErrorBox(const QString& message, const QString& detail);

// Runs handler; an exception that escapes it is shown by showErrorBox.
void guarded(const std::function<void()>& handler);

// Replaces the message box, for tests that check what would be shown. An empty function restores
// the box.
using ErrorBoxPresenter = std::function<void(const QString& message, const QString& detail)>;
void setErrorBoxPresenter(ErrorBoxPresenter presenter);
