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

qsizetype lineOffset(const LogStore::Chunk& chunk, int line) {
    const int k = line - chunk.firstLine;
    return k == 0 ? 0 : qsizetype(chunk.ends[k - 1]);
}

// Bit i of each word: byte 64 * word + i of [begin, end) is an ESC.
void findEscapes(const char* begin, const char* end, std::vector<quint64>& words) {
    words.assign(size_t((end - begin + 63) / 64), 0);
    quint64* word = words.data();
    const char* at = begin;
#if defined(__SSE2__)
    const __m128i escape = _mm_set1_epi8(LogEscapes::kEscape);
    for (; end - at >= 64; at += 64, ++word) {
        quint64 bits = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
            bits |= quint64(quint16(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, escape)))) << 16 * k;
        }
        *word = bits;
    }
#endif
    for (qsizetype i = 0; at + i < end; ++i)
        word[i / 64] |= quint64(at[i] == LogEscapes::kEscape) << (i % 64);
}

bool hasOwnLine(const LogStore& store, int index) {
    const auto& marks = store.chunkMarks(index);
    return store.arrivedLines(index) != store.chunk(index).lines ||
           std::any_of(marks.begin(), marks.end(), [](const std::pair<quint16, quint8>& m) {
               return m.second & LogStore::Own;
           });
}

// Sorts the matches found in a run of a chunk's lines as stored: those that start in what their
// line shows count; one that starts in hidden bytes and runs on into what shows leaves the rest
// of the line to a scan from where those bytes end. Whether a byte shows is told from the last
// ESC before it on its line (every ESC starts afresh, and what follows the sequence it starts
// shows up to the next one), found in a map of the run's ESCs made at once.
class StoredMatches {
public:
    StoredMatches(const LogStore& store, int index, qsizetype from, qsizetype limit,
                  const LogStore::Scattered* scattered, const LogStore::Scattered* scatteredEnd,
                  std::vector<quint64>& escapes)
        : store_(store), chunk_(store.chunk(index)), allReceived_(!hasOwnLine(store, index)),
          base_(from), scattered_(scattered), scatteredEnd_(scatteredEnd) {
        findEscapes(chunk_.text + from, chunk_.text + limit, escapes);
        escapes_ = escapes.data();
    }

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
        while (scattered_ != scatteredEnd_ && scattered_->line < k)
            ++scattered_;
        readWhole_ = scattered_ != scatteredEnd_ && scattered_->line == k;
        lineStart_ = k == 0 ? 0 : qsizetype(chunk_.ends[k - 1]);
        lineEnd_ = qsizetype(chunk_.ends[k]);
        received_ = allReceived_ ? 1 : -1;
        readAt_ = -1;
    }

    // Whether byte `at`, no ESC, shows on a line that starts outside any sequence.
    bool shows(qsizetype at) {
        const qsizetype escape = lastEscapeBefore(at);
        if (escape < 0)
            return true;
        // The matches on a line mostly follow the same sequence: it is read once.
        if (escape != readAt_) {
            readAt_ = escape;
            hiddenEnd_ = escape + LogEscapes::hiddenLength(
                                      QByteArrayView(chunk_.text + escape, lineEnd_ - escape));
        }
        return at >= hiddenEnd_;
    }

    qsizetype lastEscapeBefore(qsizetype at) const {
        const quint64 offset = quint64(at - base_);
        quint64 word = offset / 64;
        quint64 bits = escapes_[word] & ((quint64(1) << (offset % 64)) - 1);
        while (bits == 0) {
            if (base_ + qsizetype(64 * word) <= lineStart_)
                return -1;
            bits = escapes_[--word];
        }
        const qsizetype escape = base_ + qsizetype(64 * word + 63 - quint64(__builtin_clzll(bits)));
        return escape >= lineStart_ ? escape : -1;
    }

    // The program's own lines show their bytes as they are.
    bool received() {
        if (received_ < 0)
            received_ = store_.isReceived(line_) ? 1 : 0;
        return received_ == 1;
    }

    const LogStore& store_;
    const LogStore::Chunk chunk_;
    const bool allReceived_;
    const qsizetype base_; // where the map of ESCs starts
    const quint64* escapes_ = nullptr;
    const LogStore::Scattered* scattered_; // the next scattered line
    const LogStore::Scattered* const scatteredEnd_;
    qint64 counted_ = 0;
    qsizetype resume_ = -1;
    // The line of the last match.
    int line_ = -1;
    bool readWhole_ = false;
    int received_ = -1; // whether the board's, once asked
    qsizetype lineStart_ = 0;
    qsizetype lineEnd_ = 0;
    qsizetype readAt_ = -1; // the ESC read last, and where what it hides ends
    qsizetype hiddenEnd_ = 0;
};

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
    qsizetype at = lineOffset(chunk, first);
    const qsizetype limit = lineOffset(chunk, end);
    StoredMatches matches(store_, index, at, limit, scattered.data() + (from - scattered.begin()),
                          scattered.data() + (to - scattered.begin()), escapes_);
    for (;;) {
        pattern.scan(chunk, at, limit, [&matches](int line, qsizetype start, qsizetype stop) {
            return matches.found(line, start, stop);
        });
        if (matches.resume() <= at)
            break;
        at = matches.resume();
    }
    qint64 n = matches.counted();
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
