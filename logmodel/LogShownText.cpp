#include "LogShownText.h"

#include <algorithm>

LogShownText LogShownText::raw(QByteArrayView bytes) {
    LogShownText text;
    text.whole_ = bytes;
    if (!bytes.isEmpty())
        text.runs_.push_back({0, 0, bytes.size(), LogStyle()});
    return text;
}

LogShownText LogShownText::styled(QByteArrayView bytes, LogEscapeState start) {
    LogShownText text;
    text.whole_ = bytes;
    const std::vector<LogStyledRun> runs = LogEscapes::read(bytes, start);
    text.runs_.reserve(runs.size());
    qsizetype shown = 0;
    for (const LogStyledRun& run : runs) {
        text.runs_.push_back({shown, run.begin, run.end - run.begin, run.style});
        shown += run.end - run.begin;
    }
    text.hidden_ = shown != bytes.size();
    if (text.hidden_) {
        text.shown_.reserve(shown);
        for (const LogStyledRun& run : runs)
            text.shown_.append(bytes.data() + run.begin, run.end - run.begin);
    }
    return text;
}

qsizetype LogShownText::shownOffset(qsizetype raw) const {
    if (!hidden_)
        return qBound<qsizetype>(0, raw, whole_.size());
    for (const LogShownRun& run : runs_) {
        if (raw < run.raw + run.length)
            return run.shown + qMax<qsizetype>(0, raw - run.raw);
    }
    return shown_.size();
}

qsizetype LogShownText::rawOffset(qsizetype shown) const {
    if (!hidden_)
        return qBound<qsizetype>(0, shown, whole_.size());
    const auto after =
        std::upper_bound(runs_.begin(), runs_.end(), shown,
                         [](qsizetype at, const LogShownRun& run) { return at < run.shown; });
    if (after == runs_.begin())
        return 0;
    const LogShownRun& run = *(after - 1);
    if (shown < run.shown + run.length)
        return run.raw + (shown - run.shown);
    return whole_.size();
}

qsizetype LogShownText::rawEnd(qsizetype shownEnd) const {
    return shownEnd <= 0 ? rawOffset(0) : rawOffset(shownEnd - 1) + 1;
}
