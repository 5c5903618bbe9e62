/*
 * Two single-shot timers gather arrivals: whichever runs out first stops the other and calls due_
 * once for the whole batch.
 */
#include "LogAccessNews.h"

#include "LogAccessText.h"

LogAccessNews::LogAccessNews(std::function<void()> due) : due_(std::move(due)) {
    for (QTimer* timer : {&pause_, &mostWait_}) {
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &LogAccessNews::fire);
    }
    pause_.setInterval(kPauseMs);
    mostWait_.setInterval(kMostWaitMs);
}

void LogAccessNews::arrived() {
    pause_.start();
    // Restarting this one too would let a steady stream of lines put speech off for good.
    if (!mostWait_.isActive())
        mostWait_.start();
}

void LogAccessNews::clear() {
    pause_.stop();
    mostWait_.stop();
}

void LogAccessNews::fire() {
    clear();
    due_();
}

int LogAccessNews::firstSpoken(const LogAccessText& text, int first) {
    const int last = text.offsets().lines() - 1;
    first = qMax(first, text.firstLine());
    const int end = text.count();
    int line = last;
    // Each step back adds one line and its '\n'. Without lines, last is -1 and the result is 0.
    while (line > first && end - text.lineStart(line - 1) <= kMostUnits)
        --line;
    return qMax(line, 0);
}
