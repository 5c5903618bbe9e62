#include "environment.h"

#include <QDateTime>
#include <QDir>

namespace platform {

qint64 localMsecsNow() {
    // A full local-time conversion costs microseconds; the offset changes twice a year.
    static qint64 offsetCheckedAt = 0;
    static qint64 offsetMs = 0;
    static bool offsetKnown = false;
    const qint64 utc = QDateTime::currentMSecsSinceEpoch();
    if (!offsetKnown || utc < offsetCheckedAt || utc - offsetCheckedAt >= 1000) {
        offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(utc).offsetFromUtc()) * 1000;
        offsetCheckedAt = utc;
        offsetKnown = true;
    }
    return utc + offsetMs;
}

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
