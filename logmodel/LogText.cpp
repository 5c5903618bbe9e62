#include "LogText.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Plain unsigned sums and ors, which the compiler widens, where a bool or a short-circuit would
// keep it a byte at a time.
void countEach(const uchar* at, const uchar* end, LogByteCounts* counts) {
    unsigned seen = 0;
    unsigned tabs = 0;
    unsigned controls = 0;
    for (; at < end; ++at) {
        seen |= *at;
        controls += unsigned(*at < 0x20) | unsigned(*at == 0x7f);
        tabs += *at == '\t';
    }
    counts->controls += controls;
    counts->tabs += tabs;
    counts->beyondAscii = counts->beyondAscii || seen >= 0x80;
}

// Whether a unit is below 0x20, from 0x7f to 0x9f, U+061C, or in the block U+2000 to U+207F
// (which holds the bidirectional marks, embeddings, overrides and isolates).
bool mayShowOtherwise(char16_t unit) {
    return unit < 0x20 || (unit >= 0x7f && unit < 0xa0) || unit == 0x061c ||
           (unit & 0xff80) == 0x2000;
}

} // namespace

// Sixteen bytes at a time, where the processor has SSE2 (every x86-64 one): each kind of byte
// as a mask, the controls summed from it, in place of sums widened to 32 bits a byte.
LogByteCounts logCountBytes(QByteArrayView bytes) {
    LogByteCounts counts;
    const uchar* at = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* const end = at + bytes.size();
#if defined(__SSE2__)
    const __m128i lastControl = _mm_set1_epi8(0x1f);
    const __m128i del = _mm_set1_epi8(0x7f);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i one = _mm_set1_epi8(1);
    const __m128i zero = _mm_setzero_si128();
    __m128i seen = zero;
    __m128i tabs = zero;     // two 64-bit sums
    __m128i controls = zero; // the same
    // `lanes` selects the bytes of the block that count.
    const auto add = [&](__m128i block, __m128i lanes) {
        seen = _mm_or_si128(seen, _mm_and_si128(block, lanes));
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(block, lastControl), block);
        const __m128i control = _mm_and_si128(_mm_or_si128(low, _mm_cmpeq_epi8(block, del)), lanes);
        controls = _mm_add_epi64(controls, _mm_sad_epu8(_mm_and_si128(control, one), zero));
        const __m128i isTab = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(block, tab), lanes), one);
        tabs = _mm_add_epi64(tabs, _mm_sad_epu8(isTab, zero));
    };
    const __m128i all = _mm_cmpeq_epi8(zero, zero);
    // Most lines hold no control: a first look for the lowest byte and a DEL tells.
    if (bytes.size() >= 16) {
        __m128i lowest = all;
        __m128i dels = zero;
        const auto look = [&](const uchar* from) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            seen = _mm_or_si128(seen, block);
            lowest = _mm_min_epu8(lowest, block);
            dels = _mm_or_si128(dels, _mm_cmpeq_epi8(block, del));
        };
        const uchar* from = at;
        for (; end - from >= 16; from += 16)
            look(from);
        if (from != end)
            look(end - 16);
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(lowest, lastControl), lowest);
        if (_mm_movemask_epi8(_mm_or_si128(low, dels)) == 0) {
            counts.beyondAscii = _mm_movemask_epi8(seen) != 0;
            return counts;
        }
        seen = zero;
    }
    for (; end - at >= 16; at += 16)
        add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), all);
    // The last bytes of a line of 16 or more: the 16 that end it, those counted already left out.
    if (at != end && bytes.size() >= 16) {
        alignas(16) static constexpr uchar kLast[32] = {
            0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
            0,    0,    0,    0,    0,    0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
        const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLast + (end - at)));
        add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16)), lanes);
        at = end;
    }
    const auto sum = [](__m128i sums) {
        return unsigned(_mm_cvtsi128_si32(sums) +
                        _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    };
    counts.controls = sum(controls);
    counts.tabs = sum(tabs);
    counts.beyondAscii = _mm_movemask_epi8(seen) != 0;
#endif
    countEach(at, end, &counts);
    return counts;
}

bool logTextMayShowOtherwise(QStringView decoded) {
    const char16_t* at = decoded.utf16();
    const char16_t* const end = at + decoded.size();
#if defined(__SSE2__)
    // Unsigned comparisons as saturating subtractions: a unit is at most `top` when subtracting
    // `top` leaves nothing.
    const __m128i zero = _mm_setzero_si128();
    const __m128i lastControl = _mm_set1_epi16(0x1f);
    const __m128i del = _mm_set1_epi16(0x7f);
    const __m128i c1Span = _mm_set1_epi16(0xa0 - 0x7f - 1);
    const __m128i arabicMark = _mm_set1_epi16(0x061c);
    const __m128i blockMask = _mm_set1_epi16(short(0xff80));
    const __m128i block2000 = _mm_set1_epi16(0x2000);
    __m128i flagged = zero;
    for (; end - at >= 8; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(units, lastControl), zero);
        const __m128i c1 = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(units, del), c1Span), zero);
        const __m128i mark = _mm_cmpeq_epi16(units, arabicMark);
        const __m128i punctuation = _mm_cmpeq_epi16(_mm_and_si128(units, blockMask), block2000);
        flagged = _mm_or_si128(
            flagged, _mm_or_si128(_mm_or_si128(control, c1), _mm_or_si128(mark, punctuation)));
    }
    if (_mm_movemask_epi8(flagged) != 0)
        return true;
#endif
    for (; at < end; ++at)
        if (mayShowOtherwise(*at))
            return true;
    return false;
}

void logAppendShown(QString& text, QStringView decoded) {
    qsizetype from = 0; // start of the stretch shown as it is, not yet appended
    for (qsizetype at = 0; at < decoded.size(); ++at) {
        const char16_t unit = decoded.at(at).unicode();
        const int units = logTextShownUnits(unit);
        if (units == 1)
            continue;
        text.append(decoded.sliced(from, at - from));
        from = at + 1;
        if (units == 2) {
            text.append(u'^');
            text.append(QChar(char16_t(unit ^ 0x40)));
        } else if (units == 4) {
            text.append(u'<');
            text.append(QLatin1Char(kDigits[unit >> 4]));
            text.append(QLatin1Char(kDigits[unit & 0xf]));
            text.append(u'>');
        }
    }
    text.append(decoded.sliced(from));
}
