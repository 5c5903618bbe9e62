// The scan of LogPattern: candidate starts found 16 at a time by the probes, then matched whole.

#include "LogPattern.h"
#include "LogPatternUtf8.h"

#include <algorithm>
#include <cstring>

inline bool LogPattern::matchesBytewise(const char* at) const {
    const qsizetype n = want_.size();
    const char* const want = want_.constData();
    const char* const fold = fold_.constData();
    for (qsizetype i = 0; i < n; ++i)
        if (char(at[i] | fold[i]) != want[i])
            return false;
    return true;
}

qsizetype LogPattern::unitEnd(const Unit& unit, const char* text, qsizetype at,
                              qsizetype lineEnd) const {
    for (int k = unit.first; k < unit.first + unit.count; ++k) {
        const Form& form = forms_[size_t(k)];
        if (lineEnd - at < form.size)
            continue;
        int same = 0;
        while (same < form.size && text[at + same] == form.bytes[same])
            ++same;
        if (same == form.size)
            return at + form.size;
    }
    if (unit.invalidByte && at < lineEnd && characterLength(text + at, lineEnd - at) == 0)
        return at + 1;
    return -1;
}

qsizetype LogPattern::matchEnd(const char* text, qsizetype lineStart, qsizetype at,
                               qsizetype lineEnd) const {
    // Every form begins a character, wherever it stands; a byte shown as U+FFFD may also be the
    // middle of one.
    if (units_.front().invalidByte && insideCharacter(text, lineStart, at, lineEnd))
        return -1;
    qsizetype end = at;
    for (const Unit& unit : units_) {
        end = unitEnd(unit, text, end, lineEnd);
        if (end < 0)
            return -1;
    }
    return end;
}

qsizetype LogPattern::scanFor(const LogChunk& chunk, qsizetype from, qsizetype limit, Sink sink,
                              void* context) const {
    // One probe, as for every text of ASCII, needs no loop over probes in the scan's inner step.
    return probes_.size() == 1 ? scanWith<1>(chunk, from, limit, sink, context)
                               : scanWith<kMaxProbes>(chunk, from, limit, sink, context);
}

#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
namespace {

typedef uchar Bytes __attribute__((vector_size(16)));

// A probe's bytes, one in each of 16 lanes.
struct Lanes {
    Bytes headFold, headWant, tailFold, tailWant;
    int head, tail;
};

// The first step of 16 starts, from `at` on and no further than `last`, where a start passes one
// of the probes: returns it and sets bits (0x80 in the byte of each start that passes, in two
// halves), or returns a place past `last`. Kept apart from the matching, so the step that finds
// nothing, the usual one, keeps everything in registers.
template <int kProbes>
__attribute__((noinline)) qsizetype nextHits(const Lanes* lanes, int probes, const char* text,
                                             qsizetype at, qsizetype last, quint64* bits) {
    for (; at <= last; at += 16) {
        Bytes hits{};
        for (int k = 0; k < (kProbes == 1 ? 1 : probes); ++k) {
            Bytes head;
            Bytes tail;
            std::memcpy(&head, text + at + lanes[k].head, sizeof head);
            std::memcpy(&tail, text + at + lanes[k].tail, sizeof tail);
            hits |= Bytes(((head | lanes[k].headFold) == lanes[k].headWant) &
                          ((tail | lanes[k].tailFold) == lanes[k].tailWant));
        }
        std::memcpy(bits, &hits, 2 * sizeof(quint64));
        bits[0] &= 0x8080808080808080ull;
        bits[1] &= 0x8080808080808080ull;
        if ((bits[0] | bits[1]) != 0)
            return at;
    }
    return at;
}

} // namespace
#endif

template <int kProbes>
qsizetype LogPattern::scanWith(const LogChunk& chunk, qsizetype from, qsizetype limit, Sink sink,
                               void* context) const {
    limit = qMin(limit, chunk.size());
    if (isEmpty() || from >= limit)
        return qMax(from, limit);
    const char* const text = chunk.text;
    const qsizetype size = chunk.size();
    int line =
        int(std::upper_bound(chunk.ends, chunk.ends + chunk.lines, quint32(from)) - chunk.ends);
    qsizetype end = 0;
    // A start that passes a probe: its line is found (a match ends with its line), then it is
    // matched whole.
    const auto matches = [&](qsizetype at) {
        if (bytewise_ && !matchesBytewise(text + at))
            return false;
        while (chunk.ends[line] <= quint64(at))
            ++line;
        const qsizetype lineEnd = qsizetype(chunk.ends[line]);
        if (bytewise_) {
            end = at + want_.size();
            return end <= lineEnd;
        }
        const qsizetype lineStart = line == 0 ? 0 : qsizetype(chunk.ends[line - 1]);
        end = matchEnd(text, lineStart, at, lineEnd);
        return end >= 0;
    };
    const int probes = int(probes_.size());
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    Lanes lanes[kProbes];
    for (int k = 0; k < probes; ++k) {
        const Probe& p = probes_[size_t(k)];
        lanes[k] = Lanes{Bytes{} + p.headFold,
                         Bytes{} + p.headWant,
                         Bytes{} + p.tailFold,
                         Bytes{} + p.tailWant,
                         p.head,
                         p.tail};
    }
    // The last step whose 16 starts lie before `limit` and whose bytes lie in the chunk.
    const qsizetype last = qMin(limit, size - longestTail_) - 16;
#endif
    // The first match that starts in [at, limit), or -1.
    const auto nextMatch = [&](qsizetype at) -> qsizetype {
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        for (; at <= last; at += 16) {
            quint64 bits[2];
            at = nextHits<kProbes>(lanes, probes, text, at, last, bits);
            if (at > last)
                break;
            for (int half = 0; half < 2; ++half) {
                for (; bits[half] != 0; bits[half] &= bits[half] - 1) {
                    const qsizetype start = at + half * 8 + __builtin_ctzll(bits[half]) / 8;
                    if (matches(start))
                        return start;
                }
            }
        }
#endif
        for (; at < limit; ++at) {
            for (int k = 0; k < probes; ++k) {
                const Probe& p = probes_[size_t(k)];
                if (at + p.tail < size && uchar(text[at + p.head] | p.headFold) == p.headWant &&
                    uchar(text[at + p.tail] | p.tailFold) == p.tailWant) {
                    if (matches(at))
                        return at;
                    break;
                }
            }
        }
        return -1;
    };
    while (from < limit) {
        const qsizetype start = nextMatch(from);
        if (start < 0)
            break;
        from = end;
        if (!sink(context, chunk.firstLine + line, start, end))
            return from;
    }
    return qMax(from, limit);
}
