// One row, run in a process of its own so that its memory and CPU figures start from nothing:
// a made-up machine (settings folder, mount table with the board's drive, a pseudo-terminal
// board), the target, the prefill, then the board speaking while the UI thread is measured.

#include "BenchMachine.h"
#include "BusyClock.h"
#include "Feeder.h"
#include "Listening.h"
#include "ListeningTurns.h"
#include "ProcessStats.h"
#include "Row.h"
#include "RowLoop.h"
#include "Targets.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>

#include <stdexcept>

namespace {
constexpr qint64 kIdleMs = 1000;
} // namespace

RowResult runRow(const RowPlan& plan) {
    RowResult result;
    BenchMachine machine;
    // Before the log is made, so its accessible side exists from its first line, as it does
    // when a screen reader already runs.
    if (plan.listening && !startListening())
        throw std::runtime_error("no assistive technology can listen in this build: it needs "
                                 "Qt's private headers (qt6-base-private-dev)");
    result.listened = plan.listening;
    std::unique_ptr<BenchTarget> target = makeTarget(plan.view);
    runEventsFor(100);
    trimHeap();
    const qint64 baseMemory = residentBytes();

    QElapsedTimer fill;
    fill.start();
    const QByteArray prefillLine = Feeder::lineText(0, 81, plan.coloured);
    target->prefill(plan.prefill, prefillLine);
    result.fillSeconds = double(fill.nsecsElapsed()) / 1e9;

    target->start();
    // Where the focus is decides how a listener hears the log: the log's own changes while it
    // has it, else what the window says.
    if (!plan.logFocused)
        target->logArea()->clearFocus();
    runEventsFor(120);
    const int firstLine = target->lineCount();
    Feeder feeder(machine.board().masterFd(), plan.line, plan.rate, plan.coloured);
    app().reset();
    const double cpuStart = threadCpuSeconds();
    const ByteSource* source =
        target->startFeeding(plan.line, plan.rate, plan.seconds, plan.coloured);
    if (!source) {
        feeder.start(plan.seconds);
        source = &feeder;
    }
    std::unique_ptr<ListeningTurns> turns;
    if (plan.listening)
        turns = std::make_unique<ListeningTurns>(*source, target->logArea());
    runUntilDrained(*target, *source);
    if (turns)
        result.listeningCost = turns->cost();
    result.longestTickMs = app().longestMs();
    result.sent = source->sent();
    result.dataSeconds = source->sendingSeconds();
    result.cpuPerSecond = (threadCpuSeconds() - cpuStart) / qMax(0.001, result.dataSeconds);
    countShown(*target, firstLine, plan.line, plan.coloured, &result.shown, &result.sameText);

    trimHeap();
    const qint64 logged = plan.prefill * prefillLine.size() + result.shown;
    result.memoryPerByte = double(residentBytes() - baseMemory) / double(qMax<qint64>(1, logged));

    const double idleStart = threadCpuSeconds();
    runEventsFor(kIdleMs);
    result.idleCpuPerSecond = (threadCpuSeconds() - idleStart) * 1000.0 / kIdleMs;
    result.rewrapMs = rewrapMs(*target, true, &result.lastShownAfterRewrap);
    bool atEnd = false;
    result.rewrapAwayMs = rewrapMs(*target, false, &atEnd);
    return result;
}
