/*
 * Starts a program as a child process with the Qt platform chosen through its environment, waits
 * for it up to a limit and hands back what it printed. The check for a display and the run itself
 * look at DISPLAY in the same way, so call the check first: a run on X with neither a display nor
 * xvfb-run has no program to start.
 */
#include "ChildRun.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

// A screen of a usual laptop's size, so the window fits it as it would there.
const QString kXvfbServerArgs = QStringLiteral("-screen 0 1280x1024x24 -nolisten tcp");

QString xvfbRun() {
    return QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
}

} // namespace

bool xDisplayAvailable(QString* how) {
    // A DISPLAY that is set but empty counts as not set.
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        *how = QStringLiteral("the X display %1").arg(qEnvironmentVariable("DISPLAY"));
        return true;
    }
    if (!xvfbRun().isEmpty()) {
        *how = QStringLiteral("an Xvfb of each run's own (xvfb-run -a, %1)").arg(kXvfbServerArgs);
        return true;
    }
    *how = QStringLiteral("no X display: DISPLAY is not set and xvfb-run is not installed");
    return false;
}

QByteArray runChild(const QString& program, const QStringList& arguments, bool onX, int limitMs,
                    bool* ok) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       onX ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    // Errors pass straight through, so the output returned holds standard output alone.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The -a option lets xvfb-run pick a free display number, so runs can go side by side. The
    // server's arguments follow -s as a single argument.
    if (onX && qEnvironmentVariableIsEmpty("DISPLAY"))
        child.start(xvfbRun(), QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                                           kXvfbServerArgs, program} +
                                   arguments);
    else
        child.start(program, arguments);
    *ok = child.waitForFinished(limitMs);
    // A child that could not be started ends up here too. One that ended in time counts as ok
    // whatever its exit code.
    if (!*ok) {
        child.kill();
        child.waitForFinished();
        return QByteArray();
    }
    return child.readAllStandardOutput();
}
