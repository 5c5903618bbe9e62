// The scan of LogPattern: candidate starts found 16 at a time by the probes, then matched whole.

#include "LogPattern.h"
#include "LogPatternUtf8.h"

#include <cstring>

// Has no bound of its own: want_.size() bytes from at must be readable. 'K' (0x4B) ORed with 0x20
// gives 0x6B, which equals a stored 'k'.
bool LogPattern::matchesBytewise(const char* at) const {
    const qsizetype n = want_.size();
    for (qsizetype i = 0; i < n; ++i)
        if (char(at[i] | fold_[i]) != want_[i])
            return false;
    return true;
}

// Returns the offset after the first form that fits, or -1; the length test precedes memcmp so
// that the comparison stays within the line.
qsizetype LogPattern::unitEnd(const Unit& unit, const char* text, qsizetype at,
                              qsizetype lineEnd) const {
    for (int k = unit.first; k < unit.first + unit.count; ++k) {
        const Form& form = forms_[size_t(k)];
        if (lineEnd - at >= form.size && std::memcmp(text + at, form.bytes, size_t(form.size)) == 0)
            return at + form.size;
    }
    if (unit.invalidByte && at < lineEnd && characterLength(text + at, lineEnd - at) == 0)
        return at + 1;
    return -1;
}

qsizetype LogPattern::matchEnd(const char* text, qsizetype lineStart, qsizetype at,
                               qsizetype lineEnd) const {
    // matchesBytewise has already compared the bytes, so only the line's end is tested: five bytes
    // at 98 in a line ending at 100 give -1.
    if (bytewise_)
        return at + want_.size() <= lineEnd ? at + want_.size() : -1;
    // Every form begins a character, wherever it stands; a byte shown as U+FFFD may also be the
    // middle of one.
    if (units_.front().invalidByte && insideCharacter(text, lineStart, at, lineEnd))
        return -1;
    // Forms may differ in size, so the end is found by walking the units, each from where the last
    // one ended.
    qsizetype end = at;
    for (const Unit& unit : units_) {
        end = unitEnd(unit, text, end, lineEnd);
        if (end < 0)
            return -1;
    }
    return end;
}

// *line must not be past the line holding from, since it only moves forward; *end is meaningful
// only when the result is not -1.
qsizetype LogPattern::nextMatch(const LogStore::Chunk& chunk, qsizetype from, qsizetype limit,
                                int* line, qsizetype* end) const {
    // One probe, as for every text of ASCII, needs no loop over probes in the scan's inner step.
    return probes_.size() == 1 ? nextMatchOf<1>(chunk, from, limit, line, end)
                               : nextMatchOf<kMaxProbes>(chunk, from, limit, line, end);
}

template <int kProbes>
qsizetype LogPattern::nextMatchOf(const LogStore::Chunk& chunk, qsizetype from, qsizetype limit,
                                  int* line, qsizetype* end) const {
    const char* const text = chunk.text;
    const qsizetype size = chunk.size();
    // A start that passes a probe: its line is found (a match ends with its line), then it is
    // matched whole.
    const auto matches = [&](qsizetype at) {
        if (bytewise_ && !matchesBytewise(text + at))
            return false;
        while (chunk.ends[*line] <= quint64(at))
            ++*line;
        const qsizetype lineStart = *line == 0 ? 0 : qsizetype(chunk.ends[*line - 1]);
        *end = matchEnd(text, lineStart, at, qsizetype(chunk.ends[*line]));
        return *end >= 0;
    };
    const int probes = kProbes == 1 ? 1 : int(probes_.size());
    qsizetype at = from;
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    typedef uchar Bytes __attribute__((vector_size(16)));
    struct Lanes {
        Bytes headFold, headWant, tailFold, tailWant;
        int tail;
    };
    Lanes lanes[kProbes];
    for (int k = 0; k < probes; ++k) {
        const Probe& p = probes_[size_t(k)];
        lanes[k] = Lanes{Bytes{} + p.headFold, Bytes{} + p.headWant, Bytes{} + p.tailFold,
                         Bytes{} + p.tailWant, p.tail};
    }
    // The second condition keeps the farthest tail load in the chunk: with longestTail_ 6 and size
    // 100, the last step starts at 78 at most and loads tails up to byte 99.
    for (; at + 16 <= limit && at + 16 + longestTail_ <= size; at += 16) {
        Bytes head;
        std::memcpy(&head, text + at, sizeof head);
        Bytes hits{};
        for (int k = 0; k < probes; ++k) {
            const Lanes& lane = lanes[k];
            Bytes tail;
            std::memcpy(&tail, text + at + lane.tail, sizeof tail);
            hits |= Bytes(((head | lane.headFold) == lane.headWant) &
                          ((tail | lane.tailFold) == lane.tailWant));
        }
        quint64 halves[2];
        std::memcpy(halves, &hits, sizeof halves);
        for (int half = 0; half < 2; ++half) {
            // A fitting lane is 0xFF, so its top bit marks it. Lane 11 is bit 31 of the second
            // half, giving at + 8 + 31 / 8 = at + 11; lowest bits go first, so the earliest match
            // wins.
            quint64 bits = halves[half] & 0x8080808080808080ull;
            for (; bits != 0; bits &= bits - 1) {
                const qsizetype start = at + half * 8 + __builtin_ctzll(bits) / 8;
                if (matches(start))
                    return start;
            }
        }
    }
#endif
    // Takes the starts too near limit or the chunk's end for a full step.
    for (; at < limit; ++at) {
        for (int k = 0; k < probes; ++k) {
            const Probe& p = probes_[size_t(k)];
            if (at + p.tail < size && uchar(text[at] | p.headFold) == p.headWant &&
                uchar(text[at + p.tail] | p.tailFold) == p.tailWant) {
                if (matches(at))
                    return at;
                // matches does not depend on the probe, so another probe could not change the
                // answer.
                break;
            }
        }
    }
    return -1;
}
