#include "ErrorBox.h"

#include "error.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

namespace {

ErrorBoxPresenter& presenter() {
    static ErrorBoxPresenter instance;
    return instance;
}

// The box is a child of the program's window so that it takes the window's colour theme.
QWidget* boxParent() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget))
            return widget;
    }
    return nullptr;
}

void showMessageBox(const QString& message, const QString& detail) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message,
                    QMessageBox::Ok, boxParent());
    box.setInformativeText(detail);
    box.exec();
}

} // namespace

void setErrorBoxPresenter(ErrorBoxPresenter newPresenter) {
    presenter() = std::move(newPresenter);
}

void showErrorBox(const QString& message, const QString& detail) {
    if (presenter())
        presenter()(message, detail);
    else
        showMessageBox(message, detail);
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
