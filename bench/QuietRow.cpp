#include "QuietRow.h"

#include "BenchMachine.h"
#include "BusyClock.h"
#include "Feeder.h"
#include "ProcessStats.h"
#include "QuietFloors.h"
#include "Row.h"
#include "RowLoop.h"
#include "Targets.h"
#include "environment.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QWidget>

namespace {

constexpr qint64 kSettleMs = 500; // the window shown and monitoring started, before measuring
constexpr qint64 kFirstMs = 1000; // the first second, whose longest stretch is told apart

BenchMachine::Mounts mountsOf(const QString& name) {
    if (name == QLatin1String("busy"))
        return BenchMachine::Mounts::Busy;
    if (name == QLatin1String("kernel"))
        return BenchMachine::Mounts::Kernel;
    return BenchMachine::Mounts::Board;
}

int linesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

} // namespace

QString QuietPlan::toArgument() const {
    return QStringLiteral("window=%1 display=%2 mounts=%3 line=%4 rate=%5 seconds=%6")
        .arg(window, display, mounts)
        .arg(line)
        .arg(rate)
        .arg(seconds);
}

QuietPlan QuietPlan::fromArgument(const QString& text) {
    const QMap<QString, QString> words = wordsOf(text);
    QuietPlan plan;
    plan.window = words.value(QStringLiteral("window"), plan.window);
    plan.display = words.value(QStringLiteral("display"), plan.display);
    plan.mounts = words.value(QStringLiteral("mounts"), plan.mounts);
    plan.line = words.value(QStringLiteral("line"), QStringLiteral("80")).toInt();
    plan.rate = words.value(QStringLiteral("rate")).toLongLong();
    plan.seconds = words.value(QStringLiteral("seconds"), QStringLiteral("2")).toDouble();
    return plan;
}

QString QuietResult::toLine() const {
    return QStringLiteral("QUIET cpu=%1 ui=%2 longest=%3 first=%4 sent=%5 shown=%6 same=%7 "
                          "mounts=%8 width=%9 height=%10")
        .arg(cpuPerSecond)
        .arg(uiCpuPerSecond)
        .arg(longestMs)
        .arg(firstLongestMs)
        .arg(sent)
        .arg(shown)
        .arg(int(sameText))
        .arg(mountLines)
        .arg(logWidth)
        .arg(logHeight);
}

bool QuietResult::fromLine(const QString& line, QuietResult* result) {
    if (!line.startsWith(QLatin1String("QUIET ")))
        return false;
    const QMap<QString, QString> w = wordsOf(line);
    result->cpuPerSecond = w.value(QStringLiteral("cpu")).toDouble();
    result->uiCpuPerSecond = w.value(QStringLiteral("ui")).toDouble();
    result->longestMs = w.value(QStringLiteral("longest")).toDouble();
    result->firstLongestMs = w.value(QStringLiteral("first")).toDouble();
    result->sent = w.value(QStringLiteral("sent")).toLongLong();
    result->shown = w.value(QStringLiteral("shown")).toLongLong();
    result->sameText = w.value(QStringLiteral("same")) == QLatin1String("1");
    result->mountLines = w.value(QStringLiteral("mounts")).toInt();
    result->logWidth = w.value(QStringLiteral("width")).toInt();
    result->logHeight = w.value(QStringLiteral("height")).toInt();
    return true;
}

// Only the window's own work runs while it is measured: no timer of the bench's, the board's
// thread (when the board speaks) sleeping between its writes and its CPU taken out.
QuietResult runQuietRow(const QuietPlan& plan) {
    if (plan.window == QLatin1String("bare"))
        return runTickingFloor(plan);
    if (plan.window == QLatin1String("asking"))
        return runAskingFloor(plan);
    if (plan.window == QLatin1String("floor"))
        return runPaintingFloor(plan);
    QuietResult result;
    BenchMachine machine(mountsOf(plan.mounts));
    result.mountLines = linesOf(platform::environment().mountinfoPath);
    std::unique_ptr<BenchTarget> target = makeTarget(QStringLiteral("window"));
    target->start();
    runEventsFor(kSettleMs);
    const QWidget* log = target->logArea()->viewport();
    result.logWidth = log->width();
    result.logHeight = log->height();
    const int firstLine = target->lineCount();

    Feeder feeder(machine.board().masterFd(), plan.line, plan.rate);
    app().reset();
    const double cpuStart = processCpuSeconds();
    const double uiStart = threadCpuSeconds();
    if (plan.rate > 0)
        feeder.start(plan.seconds);
    const qint64 ms = qint64(plan.seconds * 1000);
    runEventsFor(qMin(ms, kFirstMs));
    result.firstLongestMs = app().longestMs();
    app().reset();
    runEventsFor(qMax<qint64>(0, ms - kFirstMs));
    const double cpu = processCpuSeconds() - cpuStart;
    result.uiCpuPerSecond = (threadCpuSeconds() - uiStart) / plan.seconds;
    result.longestMs = app().longestMs();
    if (plan.rate > 0) {
        runUntilDrained(*target, feeder);
        result.cpuPerSecond = (cpu - feeder.cpuSeconds()) / plan.seconds;
        result.sent = feeder.sent();
        countShown(*target, firstLine, plan.line, false, &result.shown, &result.sameText);
    } else {
        result.cpuPerSecond = cpu / plan.seconds;
        result.sameText = target->lineCount() == firstLine;
    }
    return result;
}
