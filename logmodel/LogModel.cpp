/*
 * Each method updates the model's state before it emits, so directly connected slots read the new
 * state.
 */
#include "LogModel.h"

void LogModel::deleteLastLine() {
    const int last = store_.count() - 1;
    if (last < 0)
        return;
    store_.removeLast();
    // Of five lines, index 4 went: also the count left.
    emit linesRemoved(last);
}

void LogModel::clearLines() {
    store_.clear();
    emit linesRemoved(0);
}

void LogModel::setTextMode(LogTextMode mode) {
    if (mode == mode_)
        return;
    mode_ = mode;
    emit textModeChanged(mode);
}

void LogModel::caughtUp(int unchanged) {
    scattered_.catchUp();
    emit linesCaughtUp(unchanged);
}
