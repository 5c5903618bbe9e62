#include "LogFindCount.h"

#include "LogEscapes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Above one scattered line in this many, reading the lines one by one costs more than the copy.
constexpr int kScatteredShare = 8;

qsizetype lineOffset(const LogStore::Chunk& chunk, int line) {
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

// Whether a byte of a line that starts outside any sequence shows, told from the last ESC before
// it: every ESC starts afresh, and what follows the sequence it starts shows up to the next one.
// The matches on a line are asked about in order, so the bytes before each are looked at once,
// 16 at a time, from the match back.
class LineShows {
public:
    void start(const LogStore::Chunk& chunk, int k) {
        text_ = chunk.text;
        lineStart_ = lineOffset(chunk, chunk.firstLine + k);
        lineEnd_ = qsizetype(chunk.ends[k]);
        lookedTo_ = lineStart_;
        escapeAt_ = -1;
        readAt_ = -1;
    }

    // Whether byte `at`, no ESC and after the bytes asked about before, shows.
    bool shows(qsizetype at) {
        const qsizetype escape = lastEscapeBefore(at);
        if (escape < 0)
            return true;
        // The matches on a line mostly follow the same sequence: it is read once.
        if (escape != readAt_) {
            readAt_ = escape;
            hiddenEnd_ = escape + LogEscapes::hiddenLength(
                                      QByteArrayView(text_ + escape, lineEnd_ - escape));
        }
        return at >= hiddenEnd_;
    }
    // Where the hidden bytes end that hold the byte last asked about, when it does not show.
    qsizetype hiddenEnd() const { return hiddenEnd_; }

private:
    qsizetype lastEscapeBefore(qsizetype at) {
        for (qsizetype end = at; end > lookedTo_; end -= 16) {
            // The 16 bytes before `end` are read at once, those before lookedTo_ let go; where
            // the chunk's text does not reach 16 bytes back, the bytes are looked at one by one.
            quint32 bits;
            if (end >= 16) {
                bits = escapesIn(text_ + end - 16);
                if (end - 16 < lookedTo_)
                    bits &= ~quint32(0) << (lookedTo_ - (end - 16));
            } else {
                bits = 0;
                for (qsizetype i = lookedTo_; i < end; ++i)
                    bits |= quint32(text_[i] == LogEscapes::kEscape) << (i - (end - 16));
            }
            if (bits != 0) {
                escapeAt_ = end - 16 + 31 - __builtin_clz(bits);
                break;
            }
        }
        lookedTo_ = at;
        return escapeAt_;
    }

    const char* text_ = nullptr;
    qsizetype lineStart_ = 0;
    qsizetype lineEnd_ = 0;
    qsizetype lookedTo_ = 0;  // the bytes before it are looked at
    qsizetype escapeAt_ = -1; // and the last ESC among them
    qsizetype readAt_ = -1;   // the ESC read last, and where what it hides ends
    qsizetype hiddenEnd_ = 0;
};

bool hasOwnLine(const LogStore& store, int index) {
    const auto& marks = store.chunkMarks(index);
    return store.arrivedLines(index) != store.chunk(index).lines ||
           std::any_of(marks.begin(), marks.end(), [](const std::pair<quint16, quint8>& m) {
               return m.second & LogStore::Own;
           });
}

} // namespace

qint64 LogFindCount::count(const LogPattern& pattern, int index, int first, int end) const {
    if (pattern.isEmpty() || first >= end)
        return 0;
    if (chunks_.mode() == LogTextMode::Styled && pattern.foundAroundSequences() &&
        store_.chunk(index).hidesBytes)
        return countStored(pattern, index, first, end);
    return countShown(pattern, index, first, end);
}

qint64 LogFindCount::countShown(const LogPattern& pattern, int index, int first, int end) const {
    const LogStore::Chunk chunk = chunks_.chunk(index);
    qint64 n = 0;
    pattern.scan(chunk, lineOffset(chunk, first), lineOffset(chunk, end),
                 [&n](int, qsizetype, qsizetype) {
                     ++n;
                     return true;
                 });
    return n;
}

qint64 LogFindCount::countStored(const LogPattern& pattern, int index, int first, int end) const {
    const LogStore::Chunk chunk = store_.chunk(index);
    const std::vector<LogStore::Scattered>& scattered = store_.scatteredLines(index);
    const auto within = [](const LogStore::Scattered& s, int k) { return s.line < k; };
    const auto from =
        std::lower_bound(scattered.begin(), scattered.end(), first - chunk.firstLine, within);
    const auto to = std::lower_bound(from, scattered.end(), end - chunk.firstLine, within);
    if ((to - from) * kScatteredShare > end - first)
        return countShown(pattern, index, first, end);
    const bool allReceived = !hasOwnLine(store_, index);

    qint64 n = 0;
    auto next = from; // the next scattered line
    int line = -1;
    bool readWhole = false;
    int received = -1; // whether `line` is the board's, once asked
    LineShows shown;
    qsizetype resume = -1;
    const auto found = [&](int at, qsizetype start, qsizetype stop) {
        if (at != line) {
            line = at;
            const int k = at - chunk.firstLine;
            while (next != to && next->line < k)
                ++next;
            readWhole = next != to && next->line == k;
            shown.start(chunk, k);
            received = allReceived ? 1 : -1;
        }
        if (readWhole)
            return true; // counted below
        if (shown.shows(start)) {
            ++n;
            return true;
        }
        if (received < 0)
            received = store_.isReceived(at) ? 1 : 0;
        if (received == 0) {
            ++n; // the program's own line shows its bytes as they are
            return true;
        }
        // A match that starts in hidden bytes and runs on into what shows takes no shown byte
        // from the matches that start there.
        if (stop > shown.hiddenEnd()) {
            resume = shown.hiddenEnd();
            return false;
        }
        return true;
    };
    qsizetype at = lineOffset(chunk, first);
    const qsizetype limit = lineOffset(chunk, end);
    do {
        resume = -1;
        pattern.scan(chunk, at, limit, found);
        at = resume;
    } while (resume >= 0);
    for (auto s = from; s != to; ++s)
        n += countScattered(pattern, chunk.firstLine + s->line, s->startsWithin);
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
    shown_.resize(0);
    LogEscapes::appendShown(store_.bytes(line), state, shown_);
    pattern.scanLine(QByteArrayView(shown_), one);
    return n;
}
