#include "environment.h"

#include <QDir>

namespace platform {

Environment& environment() {
    static Environment instance;
    return instance;
}

QString configHome() {
    if (!environment().configHome.isEmpty())
        return environment().configHome;
    // A relative XDG_CONFIG_HOME is to be ignored, as the XDG base-directory rules say.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace platform
