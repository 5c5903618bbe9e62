#include "LogFindCount.h"

#include "LogEscapes.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Above one scattered line in this many, reading the lines one by one costs more than the copy.
constexpr int kScatteredShare = 8;

qsizetype lineOffset(const LogChunk& chunk, int line) {
    const int k = line - chunk.firstLine;
    return k == 0 ? 0 : qsizetype(chunk.ends[k - 1]);
}

// Bit i: byte at[i] is an ESC, for the 16 bytes from `at`, all in the text.
quint32 escapesIn(const char* at) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(LogEscapes::kEscape))));
#else
    quint32 bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= quint32(at[i] == LogEscapes::kEscape) << i;
    return bits;
#endif
}

bool hasOwnLine(const LogStore& store, int index) {
    const auto& marks = store.chunkMarks(index);
    return store.arrivedLines(index) != store.chunkLines(index) ||
           std::any_of(marks.begin(), marks.end(), [](const std::pair<quint16, quint8>& m) {
               return m.second & LogStore::Own;
           });
}

// Sorts the matches found in a run of a chunk's lines as stored: those that start in what their
// line shows count; one that starts in hidden bytes and runs on into what shows leaves the rest
// of the line to a scan from where those bytes end. Whether a byte shows is told from the last
// ESC before it on its line (every ESC starts afresh, and what follows the sequence it starts
// shows up to the next one); as the matches on a line come in order, the bytes before each are
// looked at once, 16 at a time, from the match back.
class StoredMatches {
public:
    StoredMatches(const LogStore& store, const LogChunk& chunk, int index,
                  LogScatteredLines::Run scattered)
        : store_(store), chunk_(chunk), allReceived_(!hasOwnLine(store, index)),
          scattered_(scattered.begin), scatteredEnd_(scattered.end) {}

    // What the scan calls for each match found: false to have it go on from resume().
    bool found(int line, qsizetype start, qsizetype stop) {
        if (line != line_)
            enter(line);
        if (readWhole_)
            return true; // counted apart
        if (shows(start) || !received()) {
            ++counted_;
            return true;
        }
        if (stop <= hiddenEnd_)
            return true;
        resume_ = hiddenEnd_;
        return false;
    }
    qint64 counted() const { return counted_; }
    qsizetype resume() const { return resume_; }

private:
    void enter(int line) {
        line_ = line;
        const int k = line - chunk_.firstLine;
        while (scattered_ != scatteredEnd_ && scattered_->line < line)
            ++scattered_;
        readWhole_ = scattered_ != scatteredEnd_ && scattered_->line == line;
        lineStart_ = k == 0 ? 0 : qsizetype(chunk_.ends[k - 1]);
        lineEnd_ = qsizetype(chunk_.ends[k]);
        received_ = allReceived_ ? 1 : -1;
        lookedTo_ = lineStart_;
        escapeAt_ = -1;
        readAt_ = -1;
    }

    // Whether byte `at`, no ESC, shows on a line that starts outside any sequence.
    bool shows(qsizetype at) {
        const qsizetype escape = lastEscapeBefore(at);
        if (escape < 0)
            return true;
        // The matches on a line mostly follow the same sequence: it is read once. What an ESC
        // that starts no sequence leaves shows.
        if (escape != readAt_) {
            readAt_ = escape;
            const LogSequence sequence =
                LogEscapes::sequenceAt(QByteArrayView(chunk_.text + escape, lineEnd_ - escape), 0);
            hiddenEnd_ =
                sequence.effect == LogSequence::Effect::Shows ? escape : escape + sequence.end;
        }
        return at >= hiddenEnd_;
    }

    qsizetype lastEscapeBefore(qsizetype at) {
        for (qsizetype end = at; end > lookedTo_; end -= 16) {
            // The 16 bytes before `end` are read at once, those before lookedTo_ let go; where
            // the chunk's text does not reach 16 bytes back, they are looked at one by one.
            quint32 bits = 0;
            if (end >= 16) {
                bits = escapesIn(chunk_.text + end - 16);
                if (end - 16 < lookedTo_)
                    bits &= ~quint32(0) << (lookedTo_ - (end - 16));
            } else {
                for (qsizetype i = lookedTo_; i < end; ++i)
                    bits |= quint32(chunk_.text[i] == LogEscapes::kEscape) << (i - (end - 16));
            }
            if (bits != 0) {
                escapeAt_ = end - 16 + 31 - __builtin_clz(bits);
                break;
            }
        }
        lookedTo_ = at;
        return escapeAt_;
    }

    // The program's own lines show their bytes as they are.
    bool received() {
        if (received_ < 0)
            received_ = store_.isReceived(line_) ? 1 : 0;
        return received_ == 1;
    }

    const LogStore& store_;
    const LogChunk chunk_;
    const bool allReceived_;
    const LogScatteredLines::Line* scattered_; // the next scattered line
    const LogScatteredLines::Line* const scatteredEnd_;
    qint64 counted_ = 0;
    qsizetype resume_ = -1;
    // The line of the last match.
    int line_ = -1;
    bool readWhole_ = false;
    int received_ = -1; // whether the board's, once asked
    qsizetype lineStart_ = 0;
    qsizetype lineEnd_ = 0;
    qsizetype lookedTo_ = 0;  // the bytes of the line before it are looked at
    qsizetype escapeAt_ = -1; // and the last ESC among them
    qsizetype readAt_ = -1;   // the ESC read last, and where what it hides ends
    qsizetype hiddenEnd_ = 0;
};

} // namespace

qint64 LogFindCount::count(const LogPattern& pattern, int index, int first, int end) const {
    if (pattern.isEmpty() || first >= end)
        return 0;
    if (searchesStored(pattern, index))
        return countStored(pattern, index, first, end);
    return countShown(pattern, index, first, end);
}

bool LogFindCount::searchesStored(const LogPattern& pattern, int index) const {
    return chunks_.mode() == LogTextMode::Styled && pattern.foundAroundSequences() &&
           store_.chunkHidesBytes(index);
}

LogFindCount::StoredMatch LogFindCount::firstStored(const LogPattern& pattern, int index,
                                                    qsizetype from, qsizetype limit,
                                                    qsizetype notBefore) const {
    const LogChunk chunk = chunks_.stored(index);
    limit = qMin(limit, chunk.size());
    StoredMatch first;
    if (pattern.isEmpty() || from >= limit)
        return first;
    const LogScatteredLines::Run scattered =
        scattered_.within(chunk.firstLine, chunk.firstLine + chunk.lines);
    StoredMatches matches(store_, chunk, index, scattered);
    for (qsizetype at = from;;) {
        pattern.scan(chunk, at, limit, [&](int line, qsizetype start, qsizetype stop) {
            const qint64 before = matches.counted();
            if (!matches.found(line, start, stop))
                return false;
            if (matches.counted() == before || start < notBefore)
                return true;
            first = StoredMatch{line, start, stop};
            return false;
        });
        if (first.line >= 0 || matches.resume() <= at)
            break;
        at = matches.resume();
    }
    // The scattered lines up to that match are read whole: one of them may match before it.
    const int firstLine =
        chunk.firstLine +
        int(std::upper_bound(chunk.ends, chunk.ends + chunk.lines, quint32(from)) - chunk.ends);
    const int lastLine =
        first.line >= 0
            ? first.line - 1
            : chunk.firstLine +
                  int(std::upper_bound(chunk.ends, chunk.ends + chunk.lines, quint32(limit - 1)) -
                      chunk.ends);
    const auto before = [](const LogScatteredLines::Line& s, int line) { return s.line < line; };
    for (auto s = std::lower_bound(scattered.begin, scattered.end, firstLine, before);
         s != scattered.end && s->line <= lastLine; ++s) {
        const StoredMatch match =
            firstScattered(pattern, chunk, s->line, qMax(from, notBefore), limit);
        if (match.line >= 0)
            return match;
    }
    return first;
}

LogFindCount::StoredMatch LogFindCount::firstScattered(const LogPattern& pattern,
                                                       const LogChunk& chunk, int line,
                                                       qsizetype from, qsizetype limit) const {
    const qsizetype lineStart = lineOffset(chunk, line);
    const LogShownText shown = store_.shownText(line, LogTextMode::Styled);
    StoredMatch first;
    pattern.scanLine(shown.bytes(), [&](qsizetype start, qsizetype stop) {
        const qsizetype rawStart = lineStart + shown.rawOffset(start);
        if (first.line >= 0 || rawStart < from || rawStart >= limit)
            return;
        first = StoredMatch{line, rawStart, lineStart + shown.rawEnd(stop)};
    });
    return first;
}

qint64 LogFindCount::countShown(const LogPattern& pattern, int index, int first, int end) const {
    const LogChunk chunk = chunks_.chunk(index);
    qint64 n = 0;
    pattern.scan(chunk, lineOffset(chunk, first), lineOffset(chunk, end),
                 [&n](int, qsizetype, qsizetype) {
                     ++n;
                     return true;
                 });
    return n;
}

qint64 LogFindCount::countStored(const LogPattern& pattern, int index, int first, int end) const {
    const LogChunk chunk = chunks_.stored(index);
    const LogScatteredLines::Run scattered = scattered_.within(first, end);
    if (scattered.size() * kScatteredShare > end - first)
        return countShown(pattern, index, first, end);
    qsizetype at = lineOffset(chunk, first);
    const qsizetype limit = lineOffset(chunk, end);
    StoredMatches matches(store_, chunk, index, scattered);
    for (;;) {
        pattern.scan(chunk, at, limit, [&matches](int line, qsizetype start, qsizetype stop) {
            return matches.found(line, start, stop);
        });
        if (matches.resume() <= at)
            break;
        at = matches.resume();
    }
    qint64 n = matches.counted();
    for (auto s = scattered.begin; s != scattered.end; ++s)
        n += countScattered(pattern, s->line, s->startsWithin);
    return n;
}

qint64 LogFindCount::countScattered(const LogPattern& pattern, int line, bool startsWithin) const {
    qint64 n = 0;
    const auto one = [&n](qsizetype, qsizetype) { ++n; };
    if (!store_.isReceived(line)) {
        pattern.scanLine(store_.bytes(line), one);
        return n;
    }
    // What shows depends on where the line starts among sequences, not on the style.
    LogEscapeState state = startsWithin ? store_.styleAt(line) : LogEscapeState();
    const QByteArrayView bytes = store_.bytes(line);
    shown_.resize(bytes.size()); // what shows is never more than the line
    const char* end = LogEscapes::writeShown(bytes, state, shown_.data());
    pattern.scanLine(QByteArrayView(shown_.constData(), end - shown_.constData()), one);
    return n;
}
