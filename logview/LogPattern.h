#pragma once

// What find looks for in the log: a text in the locale's 8-bit character set, matched against the
// bytes as received, ASCII letters in either case unless case matters. A match lies within one
// line, and matches do not overlap: each line is matched from its start, a match resuming after
// the one before. The scan runs over a segment of the store at a time (thousands of lines in one
// buffer), 16 bytes at a step, so a log of gigabytes is searched in about a second.

#include "LogStore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>

class LogPattern {
public:
    // The empty pattern: matches nothing.
    LogPattern() = default;
    LogPattern(const QString& text, bool matchCase);

    bool isEmpty() const { return want_.isEmpty(); }
    qsizetype length() const { return want_.size(); }
    bool matchCase() const { return matchCase_; }
    bool operator==(const LogPattern& o) const {
        return want_ == o.want_ && fold_ == o.fold_ && matchCase_ == o.matchCase_;
    }
    bool operator!=(const LogPattern& o) const { return !(*this == o); }

    // Calls found(line, offset) for each match in `chunk` that starts in [from, limit) (offsets
    // in the chunk's text; `from` a line's start or the end of a match), in order, until found
    // returns false. Returns where a scan that goes on starts: after the last match reported, or
    // `limit` when that is further.
    template <typename Found>
    qsizetype scan(const LogStore::Chunk& chunk, qsizetype from, qsizetype limit,
                   Found found) const;

    // Calls found(offset) for each match in one line's bytes, in order.
    template <typename Found> void scanLine(QByteArrayView line, Found found) const;

private:
    // The first offset in [from, end - length()] where the pattern matches text, or -1.
    qsizetype firstMatch(const char* text, qsizetype from, qsizetype end) const;
    bool matchesAt(const char* at) const;

    QByteArray want_; // the pattern's bytes, each ORed with its fold_ byte
    QByteArray fold_; // 0x20 where a byte is an ASCII letter whose case does not matter, else 0
    bool matchCase_ = true;
};

template <typename Found>
qsizetype LogPattern::scan(const LogStore::Chunk& chunk, qsizetype from, qsizetype limit,
                           Found found) const {
    const qsizetype end = chunk.size();
    limit = qMin(limit, end);
    if (isEmpty() || from >= limit)
        return qMax(from, limit);
    const qsizetype n = length();
    const quint32* const ends = chunk.ends;
    int line = int(std::upper_bound(ends, ends + chunk.lines, quint32(from)) - ends);
    while (from < limit) {
        const qsizetype at = firstMatch(chunk.text, from, qMin(end, limit + n - 1));
        if (at < 0)
            break;
        while (ends[line] <= quint64(at))
            ++line;
        if (at + n > qsizetype(ends[line])) {
            from = ends[line]; // crosses into the next line: no match starts later in this one
            continue;
        }
        from = at + n;
        if (!found(chunk.firstLine + line, at))
            return from;
    }
    return qMax(from, limit);
}

template <typename Found> void LogPattern::scanLine(QByteArrayView line, Found found) const {
    if (isEmpty())
        return;
    const qsizetype n = length();
    for (qsizetype from = 0;;) {
        const qsizetype at = firstMatch(line.data(), from, line.size());
        if (at < 0)
            return;
        found(at);
        from = at + n;
    }
}
