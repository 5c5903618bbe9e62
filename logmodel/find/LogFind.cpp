#include "LogFind.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {
// Bytes of the log scanned between two looks at the clock: a few hundredths of a millisecond for
// most patterns, under one for the slowest (one that begins with U+FFFD, where every byte beyond
// ASCII is a candidate), so no slice runs much past its time.
constexpr qsizetype kPieceBytes = 64 * 1024;
// How often, at most, lines that arrived are counted while a pattern is set.
constexpr int kGrowthMs = 200;
} // namespace

LogFind::LogFind(const LogModel* model, QObject* parent)
    : QObject(parent), store_(model->store()), chunks_(model->store()),
      counter_(store_, chunks_, model->scatteredLines()) {
    chunks_.setMode(model->textMode());
    // What shows changed, and with it what matches.
    connect(model, &LogModel::textModeChanged, this, [this](LogTextMode mode) {
        chunks_.setMode(mode);
        setPattern(pattern_);
    });
    worker_.setInterval(0);
    connect(&worker_, &QTimer::timeout, this, &LogFind::slice);
    // Started by the model's news of lines, so the count rests while none arrive.
    growth_.setSingleShot(true);
    growth_.setInterval(kGrowthMs);
    connect(&growth_, &QTimer::timeout, this, &LogFind::watchGrowth);
    connect(model, &LogModel::linesCaughtUp, this, [this] {
        if (!pattern_.isEmpty() && !growth_.isActive())
            growth_.start();
    });
    connect(model, &LogModel::linesRemoved, this, &LogFind::onLinesRemoved);
}

void LogFind::setPattern(const LogPattern& pattern) {
    pattern_ = pattern;
    search_ = Search();
    before_.assign(1, 0);
    countLine_ = 0;
    countRunning_ = 0;
    seenLines_ = store_.count();
    seenBytes_ = store_.textBytes();
    if (pattern_.isEmpty()) {
        worker_.stop();
        growth_.stop();
        return;
    }
    worker_.start();
}

void LogFind::findNext(int line, int byte) {
    begin(true, line, byte);
}

void LogFind::findPrevious(int line, int byte) {
    begin(false, line, byte);
}

void LogFind::begin(bool forward, int line, int byte) {
    search_ = Search();
    search_.active = true;
    search_.forward = forward;
    line = qBound(0, line, store_.count());
    byte = line < store_.count() ? chunks_.shownByte(line, byte) : 0;
    search_.start = Place{line, byte};
    // A forward scan starts at the line's start, so the matches it skips before `byte` leave the
    // next ones where a scan of the whole line has them.
    search_.at = forward ? Place{line, 0} : search_.start;
    worker_.start();
}

void LogFind::cancel() {
    search_.active = false;
}

bool LogFind::countPending() const {
    return !pattern_.isEmpty() && int(before_.size()) < store_.chunkCount();
}

void LogFind::slice() {
    QElapsedTimer spent;
    spent.start();
    const bool counting = countPending();
    do {
        if (search_.active)
            search_.forward ? stepForward() : stepBackward();
        else if (countPending())
            stepCount();
        else {
            worker_.stop();
            break;
        }
    } while (spent.elapsed() < kSliceMs);
    longestSliceNs_ = qMax(longestSliceNs_, spent.nsecsElapsed());
    if (counting && !countPending())
        emit countChanged();
}

qsizetype LogFind::lineStart(const LogChunk& chunk, int line) const {
    const int k = line - chunk.firstLine;
    return k == 0 ? 0 : qsizetype(chunk.ends[k - 1]);
}

LogFind::ChunkPlace LogFind::chunkPlaceForward(Place place) const {
    if (place.line >= store_.count()) {
        const int last = store_.chunkOf(store_.count() - 1);
        return ChunkPlace{last, chunks_.chunk(last).size()};
    }
    const int c = store_.chunkOf(place.line);
    return ChunkPlace{c, lineStart(chunks_.chunk(c), place.line) + place.byte};
}

// A place at a line's start is taken as the end of the line before, so a backward scan moves
// into the segment that holds what comes before it.
int LogFind::backwardLine(Place place) const {
    if (place.line >= store_.count() || (place.byte == 0 && place.line > 0))
        return qMin(place.line, store_.count()) - 1;
    return place.line;
}

LogFind::ChunkPlace LogFind::chunkPlaceBackward(Place place) const {
    if (place.line >= store_.count() || (place.byte == 0 && place.line > 0)) {
        const int line = backwardLine(place);
        const int c = store_.chunkOf(line);
        const LogChunk chunk = chunks_.chunk(c);
        return ChunkPlace{c, qsizetype(chunk.ends[line - chunk.firstLine])};
    }
    return chunkPlaceForward(place);
}

LogFind::Place LogFind::placeOf(int chunk, qsizetype offset) const {
    const LogChunk c = chunks_.chunk(chunk);
    const int k = int(std::upper_bound(c.ends, c.ends + c.lines, quint32(offset)) - c.ends);
    if (k >= c.lines)
        return Place{c.firstLine + c.lines, 0};
    return Place{c.firstLine + k, int(offset - lineStart(c, c.firstLine + k))};
}

void LogFind::report(int line, qsizetype start, qsizetype end, int chunk) {
    const qsizetype lineAt = lineStart(chunks_.chunk(chunk), line);
    const LogMatch match{line, chunks_.rawByte(line, int(start - lineAt)),
                         chunks_.rawEnd(line, int(end - lineAt))};
    const bool wrapped = search_.wrapped;
    search_.active = false;
    emit found(match, wrapped);
}

void LogFind::stepForward() {
    Search& s = search_;
    if (pattern_.isEmpty() || store_.count() == 0) {
        s.active = false;
        emit notFound();
        return;
    }
    if (!s.wrapped && s.at.line >= store_.count()) {
        s.wrapped = true;
        s.at = Place{0, 0};
    }
    const int atChunk = store_.chunkOf(qMin(s.at.line, store_.count() - 1));
    if (counter_.searchesStored(pattern_, atChunk))
        return stepForwardStored(atChunk);
    const ChunkPlace at = chunkPlaceForward(s.at);
    const LogChunk chunk = chunks_.chunk(at.chunk);
    qsizetype limit = qMin(chunk.size(), at.offset + kPieceBytes);
    qsizetype stop = -1; // where a search that went around ends
    if (s.wrapped) {
        const ChunkPlace start = chunkPlaceForward(s.start);
        if (start.chunk == at.chunk) {
            stop = start.offset;
            limit = qMin(limit, stop);
        }
    }
    int hitLine = -1;
    qsizetype hitStart = 0;
    qsizetype hitEnd = 0;
    const qsizetype next =
        pattern_.scan(chunk, at.offset, limit, [&](int line, qsizetype start, qsizetype end) {
            if (!s.wrapped && line == s.start.line && start - lineStart(chunk, line) < s.start.byte)
                return true;
            hitLine = line;
            hitStart = start;
            hitEnd = end;
            return false;
        });
    if (hitLine >= 0)
        return report(hitLine, hitStart, hitEnd, at.chunk);
    if (stop >= 0 && next >= stop) {
        s.active = false;
        emit notFound();
        return;
    }
    s.at = placeOf(at.chunk, next);
}

// The same over a segment that hides bytes, in its bytes as stored (LogFindCount::firstStored),
// without making its copy that shows: places are turned into bytes as stored and back.
void LogFind::stepForwardStored(int index) {
    Search& s = search_;
    const LogChunk chunk = chunks_.stored(index);
    const qsizetype from = storedOffset(chunk, s.at);
    // The piece ends with a line, so the next one starts at a line's start, which needs no
    // reading of its sequences to be found as stored.
    qsizetype limit = qMin(chunk.size(), from + kPieceBytes);
    if (limit > 0 && limit < chunk.size())
        limit = qsizetype(*std::lower_bound(chunk.ends, chunk.ends + chunk.lines, quint32(limit)));
    qsizetype stop = -1; // where a search that went around ends
    qsizetype notBefore = 0;
    const bool startHere = store_.chunkOf(qMin(s.start.line, store_.count() - 1)) == index;
    if (startHere && s.wrapped) {
        stop = storedOffset(chunk, s.start);
        limit = qMin(limit, stop);
    } else if (startHere) {
        notBefore = storedOffset(chunk, s.start);
    }
    const LogFindCount::StoredMatch match =
        counter_.firstStored(pattern_, index, from, limit, notBefore);
    if (match.line >= 0) {
        const qsizetype lineAt = lineStart(chunk, match.line);
        const bool wrapped = s.wrapped;
        s.active = false;
        emit found(LogMatch{match.line, int(match.start - lineAt), int(match.end - lineAt)},
                   wrapped);
        return;
    }
    const qsizetype next = qMax(from, limit);
    if (stop >= 0 && next >= stop) {
        s.active = false;
        emit notFound();
        return;
    }
    const int k =
        int(std::upper_bound(chunk.ends, chunk.ends + chunk.lines, quint32(next)) - chunk.ends);
    if (k >= chunk.lines) {
        s.at = Place{chunk.firstLine + chunk.lines, 0};
        return;
    }
    const int line = chunk.firstLine + k;
    const int byte = int(next - lineStart(chunk, line));
    s.at = Place{line, byte == 0 ? 0 : chunks_.shownByte(line, byte)};
}

// Where `place` (within `chunk`, or the end of the log) is in the chunk's bytes as stored.
qsizetype LogFind::storedOffset(const LogChunk& chunk, Place place) const {
    if (place.line >= chunk.firstLine + chunk.lines)
        return chunk.size();
    // A line's start is its first byte as stored, whatever it hides there: no match starts in
    // what is hidden.
    const int byte = place.byte == 0 ? 0 : chunks_.rawByte(place.line, place.byte);
    return lineStart(chunk, place.line) + byte;
}

void LogFind::stepBackward() {
    Search& s = search_;
    if (pattern_.isEmpty() || store_.count() == 0 || (s.wrapped && !(s.start < s.at))) {
        s.active = false;
        emit notFound();
        return;
    }
    if (!s.wrapped && s.at.line == 0 && s.at.byte == 0) {
        s.wrapped = true;
        s.at = Place{store_.count(), 0};
    }
    const int atChunk = store_.chunkOf(backwardLine(s.at));
    if (counter_.searchesStored(pattern_, atChunk))
        return stepBackwardStored(atChunk);
    const ChunkPlace at = chunkPlaceBackward(s.at);
    const LogChunk chunk = chunks_.chunk(at.chunk);
    // The block ends at `at` and starts at a line's start about a piece before it.
    const qsizetype want = at.offset - kPieceBytes;
    const int k = want <= 0
                      ? 0
                      : int(std::lower_bound(chunk.ends, chunk.ends + chunk.lines, quint32(want)) -
                            chunk.ends);
    const Place blockStart{chunk.firstLine + k, 0};
    int hitLine = -1;
    qsizetype hitStart = 0;
    qsizetype hitEnd = 0;
    pattern_.scan(chunk, lineStart(chunk, blockStart.line), at.offset,
                  [&](int line, qsizetype start, qsizetype end) {
                      hitLine = line;
                      hitStart = start;
                      hitEnd = end;
                      return true;
                  });
    if (hitLine >= 0) {
        const Place hit{hitLine, int(hitStart - lineStart(chunk, hitLine))};
        if (!s.wrapped || !(hit < s.start))
            return report(hitLine, hitStart, hitEnd, at.chunk);
    }
    if (s.wrapped && !(s.start < blockStart)) {
        s.active = false;
        emit notFound();
        return;
    }
    s.at = blockStart;
}

// The same over a segment that hides bytes, in its bytes as stored: the last match of a block is
// the last of its matches found one after the other.
void LogFind::stepBackwardStored(int index) {
    Search& s = search_;
    const LogChunk chunk = chunks_.stored(index);
    const int atLine = backwardLine(s.at);
    const qsizetype end = atLine == s.at.line ? storedOffset(chunk, s.at)
                                              : qsizetype(chunk.ends[atLine - chunk.firstLine]);
    const qsizetype want = end - kPieceBytes;
    const int k = want <= 0
                      ? 0
                      : int(std::lower_bound(chunk.ends, chunk.ends + chunk.lines, quint32(want)) -
                            chunk.ends);
    const Place blockStart{chunk.firstLine + k, 0};
    LogFindCount::StoredMatch last;
    for (qsizetype from = lineStart(chunk, blockStart.line);;) {
        const LogFindCount::StoredMatch match = counter_.firstStored(pattern_, index, from, end, 0);
        if (match.line < 0)
            break;
        last = match;
        from = qMax(match.end, match.start + 1);
    }
    if (last.line >= 0) {
        const qsizetype lineAt = lineStart(chunk, last.line);
        const Place hit{last.line, chunks_.shownByte(last.line, int(last.start - lineAt))};
        if (!s.wrapped || !(hit < s.start)) {
            const bool wrapped = s.wrapped;
            s.active = false;
            emit found(LogMatch{last.line, int(last.start - lineAt), int(last.end - lineAt)},
                       wrapped);
            return;
        }
    }
    if (s.wrapped && !(s.start < blockStart)) {
        s.active = false;
        emit notFound();
        return;
    }
    s.at = blockStart;
}

void LogFind::stepCount() {
    const int c = int(before_.size()) - 1;
    const LogChunk chunk = chunks_.stored(c);
    // Whole lines, about a piece of their bytes as stored.
    const qsizetype want = lineStart(chunk, chunk.firstLine + countLine_) + kPieceBytes;
    const int end = qMin(chunk.lines, int(std::lower_bound(chunk.ends, chunk.ends + chunk.lines,
                                                           quint32(qMin(want, chunk.size()))) -
                                          chunk.ends) +
                                          1);
    countRunning_ +=
        counter_.count(pattern_, c, chunk.firstLine + countLine_, chunk.firstLine + end);
    countLine_ = end;
    if (countLine_ >= chunk.lines) {
        before_.push_back(before_.back() + countRunning_);
        countLine_ = 0;
        countRunning_ = 0;
    }
}

qint64 LogFind::countIn(int chunk, qsizetype limit) const {
    qint64 n = 0;
    pattern_.scan(chunks_.chunk(chunk), 0, limit, [&n](int, qsizetype, qsizetype) {
        ++n;
        return true;
    });
    return n;
}

qint64 LogFind::count() const {
    if (pattern_.isEmpty())
        return 0;
    if (countPending())
        return -1;
    const int last = store_.chunkCount() - 1;
    const int first = store_.chunkFirstLine(last);
    return before_[size_t(last)] +
           counter_.count(pattern_, last, first, first + store_.chunkLines(last));
}

qint64 LogFind::indexOf(const LogMatch& match) const {
    if (pattern_.isEmpty() || !match.isValid() || match.line >= store_.count())
        return -1;
    const int c = store_.chunkOf(match.line);
    if (c >= int(before_.size()))
        return -1;
    const LogChunk chunk = chunks_.chunk(c);
    return before_[size_t(c)] +
           countIn(c, lineStart(chunk, match.line) + chunks_.shownByte(match.line, match.start));
}

void LogFind::onLinesRemoved(int first) {
    if (pattern_.isEmpty())
        return;
    // The segment that held the line before the first one deleted is counted again.
    const int keep = first <= 0 || store_.count() == 0 ? 0 : store_.chunkOf(first - 1);
    if (int(before_.size()) - 1 >= keep) {
        before_.resize(size_t(keep) + 1);
        countLine_ = 0;
        countRunning_ = 0;
    }
    const Place cut{first, 0};
    if (cut < search_.start)
        search_.start = cut;
    if (cut < search_.at)
        search_.at = cut;
}

void LogFind::watchGrowth() {
    if (store_.count() == seenLines_ && store_.textBytes() == seenBytes_)
        return;
    seenLines_ = store_.count();
    seenBytes_ = store_.textBytes();
    if (countPending())
        worker_.start();
    emit countChanged();
}
