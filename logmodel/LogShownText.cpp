/*
 * Turns a line's bytes into what shows, with runs that tie each shown stretch to its place in the
 * line, and maps offsets both ways through those runs; when nothing is hidden, offsets are only
 * clamped.
 */
#include "LogShownText.h"

#include <algorithm>

LogShownText LogShownText::raw(QByteArrayView bytes) {
    LogShownText text;
    text.whole_ = bytes;
    if (!bytes.isEmpty())
        text.runs_.push_back({0, bytes.size(), 0, LogStyle()});
    return text;
}

LogShownText LogShownText::styled(QByteArrayView bytes, LogEscapeState start) {
    LogShownText text;
    text.whole_ = bytes;
    text.runs_ = LogEscapes::read(bytes, start);
    const qsizetype shown =
        text.runs_.empty() ? 0 : text.runs_.back().shown + text.runs_.back().length();
    text.hidden_ = shown != bytes.size();
    if (text.hidden_) {
        text.shown_.reserve(shown);
        for (const LogStyledRun& run : text.runs_)
            text.shown_.append(bytes.data() + run.begin, run.length());
    }
    return text;
}

qsizetype LogShownText::shownOffset(qsizetype raw) const {
    if (!hidden_)
        return qBound<qsizetype>(0, raw, whole_.size());
    for (const LogStyledRun& run : runs_) {
        // An offset among hidden bytes before this run gives a negative difference, which the
        // clamp turns into the run's first byte.
        if (raw < run.end)
            return run.shown + qMax<qsizetype>(0, raw - run.begin);
    }
    return shown_.size();
}

qsizetype LogShownText::rawOffset(qsizetype shown) const {
    if (!hidden_)
        return qBound<qsizetype>(0, shown, whole_.size());
    const auto after =
        std::upper_bound(runs_.begin(), runs_.end(), shown,
                         [](qsizetype at, const LogStyledRun& run) { return at < run.shown; });
    if (after == runs_.begin())
        return 0;
    const LogStyledRun& run = *(after - 1);
    if (shown < run.shown + run.length())
        return run.begin + (shown - run.shown);
    return whole_.size();
}

qsizetype LogShownText::rawEnd(qsizetype shownEnd) const {
    // Mapping the last shown byte and adding 1 leaves out a sequence after it: with bytes 0-2 and
    // 7-8 shown, end 3 gives 3, where rawOffset(3) is 7.
    return shownEnd <= 0 ? rawOffset(0) : rawOffset(shownEnd - 1) + 1;
}
