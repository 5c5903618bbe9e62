/*
 * Wraps event delivery to time it, merging outermost events at most a millisecond apart into one
 * stretch that includes the gaps.
 */
#include "BusyClock.h"

namespace {
constexpr qint64 kJoinNs = 1000000; // events closer than this belong to one stretch
}

BusyClock::BusyClock(int& argc, char** argv) : QApplication(argc, argv) {
    clock_.start();
}

bool BusyClock::notify(QObject* receiver, QEvent* event) {
    // An event sent from within another already falls inside the outer one's time.
    if (depth_ > 0)
        return QApplication::notify(receiver, event);
    const qint64 start = clock_.nsecsElapsed();
    // After an event ending at 5.0 ms, one starting at 5.8 joins its stretch and one at 6.2 begins
    // another.
    if (lastEnd_ < 0 || start - lastEnd_ > kJoinNs)
        stretchStart_ = start;
    ++depth_;
    const bool handled = QApplication::notify(receiver, event);
    --depth_;
    lastEnd_ = clock_.nsecsElapsed();
    longest_ = qMax(longest_, lastEnd_ - stretchStart_);
    longestEvent_ = qMax(longestEvent_, lastEnd_ - start);
    return handled;
}

void BusyClock::reset() {
    longest_ = 0;
    longestEvent_ = 0;
    lastEnd_ = -1;
}

double BusyClock::longestMs() const {
    return double(longest_) / 1e6;
}

double BusyClock::longestEventMs() const {
    return double(longestEvent_) / 1e6;
}
