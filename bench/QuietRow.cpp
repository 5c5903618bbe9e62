#include "QuietRow.h"

#include "BenchMachine.h"
#include "BusyClock.h"
#include "Feeder.h"
#include "ProcessStats.h"
#include "QuietFloors.h"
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
        countShown(*target, firstLine, plan.line, &result.shown, &result.sameText);
    } else {
        result.cpuPerSecond = cpu / plan.seconds;
        result.sameText = target->lineCount() == firstLine;
    }
    return result;
}
