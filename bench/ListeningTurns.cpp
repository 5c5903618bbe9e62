/*
 * At each timer tick, charges the thread's CPU and wall time to the state that was on, listening
 * or quiet, and then flips it; the cost compares the two rates.
 */
#include "ListeningTurns.h"

#include "Feeder.h"
#include "Listening.h"
#include "ProcessStats.h"

namespace {
constexpr int kTurnMs = 500;
}

ListeningTurns::ListeningTurns(const ByteSource& source, QObject* log)
    : source_(source), log_(log) {
    setListening(true);
    readAsAScreenReaderStarting(log_);
    wall_.start();
    lastCpu_ = threadCpuSeconds();
    connect(&timer_, &QTimer::timeout, this, &ListeningTurns::turn);
    timer_.start(kTurnMs);
}

void ListeningTurns::turn() {
    const double cpu = threadCpuSeconds();
    const qint64 wall = wall_.nsecsElapsed();
    // The first turn pays for what the log does once (glyphs cached, buffers grown) and counts
    // for neither state.
    if (!warmedUp_) {
        warmedUp_ = true;
    } else {
        cpu_[listening_] += cpu - lastCpu_;
        wallNs_[listening_] += wall - lastWall_;
    }
    lastCpu_ = cpu;
    lastWall_ = wall;
    if (source_.finished()) {
        timer_.stop();
        return;
    }
    listening_ = !listening_;
    setListening(listening_);
    // Asked after the marks above are taken, so this reading counts towards the listening turn it
    // opens.
    if (listening_)
        readAsAScreenReaderStarting(log_);
}

double ListeningTurns::cost() const {
    if (wallNs_[0] == 0 || wallNs_[1] == 0 || cpu_[0] <= 0)
        return 0;
    // With 0.06 s of CPU in 0.5 s listening and 0.05 s in 0.5 s quiet, this is 0.12 / 0.10 - 1 =
    // 0.2.
    return (cpu_[1] / double(wallNs_[1])) / (cpu_[0] / double(wallNs_[0])) - 1;
}
