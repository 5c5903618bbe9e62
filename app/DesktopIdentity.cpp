/*
 * Gives the running application its names and window icon, building the fallback icon from six PNG
 * sizes among the program's resources.
 */
#include "DesktopIdentity.h"

#include <QApplication>
#include <QIcon>

namespace {

QIcon builtInIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/vantiro-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

void introduceToDesktop() {
    QApplication::setApplicationName(QStringLiteral("Vantiro"));
    QApplication::setDesktopFileName(QStringLiteral("vantiro"));
    // The fallback is built before fromTheme() is called, even where the theme has the icon.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vantiro"), builtInIcon()));
}
