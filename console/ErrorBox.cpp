/*
 * Turns an exception that leaves a handler into a call of the installed presenter or, while that
 * is empty, into a critical message box.
 */
#include "ErrorBox.h"

#include "Captions.h"
#include "MessageBox.h"
#include "error.h"

#include <QApplication>
#include <QMainWindow>

namespace {

ErrorBoxPresenter& presenter() {
    // Empty when built at the first call, so the message box serves until a presenter is set.
    static ErrorBoxPresenter instance;
    return instance;
}

// The box is a child of the program's window so that it takes the window's colour theme.
QWidget* boxParent() {
    // With no active window, as when another program has the focus, the first main window found
    // serves; without one the box has no parent.
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget))
            return widget;
    }
    return nullptr;
}

} // namespace

void setErrorBoxPresenter(ErrorBoxPresenter newPresenter) {
    presenter() = std::move(newPresenter);
}

void showErrorBox(const QString& message, const QString& detail) {
    if (presenter())
        presenter()(message, detail);
    else
        showMessageBox(QMessageBox::Critical, captions::kProgramName, message, detail, boxParent());
}

void guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const platform::Error& error) {
        showErrorBox(error.message(), error.detail());
    } catch (const std::exception& error) {
        showErrorBox(QString::fromLocal8Bit(error.what()), QString());
    }
}
