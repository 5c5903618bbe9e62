/*
 * Runs the event loop for a row and checks what the log shows afterwards. The waits use a local
 * loop, so the target and the board go on working while the caller stands still.
 */
#include "RowLoop.h"

#include "BusyClock.h"
#include "Feeder.h"
#include "Targets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
constexpr qint64 kDrainedMs = 200; // the queue stayed empty this long: all was taken in
constexpr qint64 kGraceMs = 15000; // a run ends at the latest this long after the board stops
} // namespace

// The cast is unchecked: the application must exist and be a BusyClock.
BusyClock& app() {
    return *static_cast<BusyClock*>(QCoreApplication::instance());
}

void runEventsFor(qint64 ms) {
    QEventLoop loop;
    QTimer::singleShot(int(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

void runUntilDrained(BenchTarget& target, const ByteSource& source) {
    QEventLoop loop;
    QElapsedTimer sinceStop;
    QElapsedTimer drained;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (!source.finished())
            return;
        // Started once, at the first look after the board stopped, so the grace period is not
        // extended by bytes still coming in.
        if (!sinceStop.isValid())
            sinceStop.start();
        if (sinceStop.elapsed() > kGraceMs)
            return loop.quit();
        // Work seen again voids the quiet time so far: after 150 ms of quiet, the 200 ms are
        // counted from zero.
        if (target.waiting() > 0 || target.lineOpen())
            return drained.invalidate();
        if (!drained.isValid())
            drained.start();
        if (drained.elapsed() >= kDrainedMs)
            loop.quit();
    });
    look.start(50);
    loop.exec();
}

void countShown(BenchTarget& target, int firstLine, int lineLength, bool coloured, qint64* shown,
                bool* sameText) {
    *shown = 0;
    *sameText = true;
    for (int i = firstLine; i < target.lineCount(); ++i) {
        const QByteArray line = target.line(i);
        *shown += line.size() + 1;
        // The feeder numbers its lines from 0, so the prefilled lines are taken off the index.
        if (line != Feeder::lineText(i - firstLine, lineLength, coloured))
            *sameText = false;
    }
}
