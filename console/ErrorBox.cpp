#include "ErrorBox.h"

#include "error.h"

#include <QApplication>
#include <QMessageBox>

namespace {

ErrorBoxPresenter& presenter() {
    static ErrorBoxPresenter instance;
    return instance;
}

void showMessageBox(const QString& message, const QString& detail) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message,
                    QMessageBox::Ok, QApplication::activeWindow());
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
