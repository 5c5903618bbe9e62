#pragma once

// How the log turns received bytes into text, in one place: the locale's 8-bit character set
// (UTF-8 on Linux), each line on its own, and a byte order mark kept as the character U+FEFF it
// is, since it was received like any other.
//
// The text is what the screen shows, so that a copy or a screen reader never carries a byte that
// acts on whatever takes it (a terminal the copy is pasted into): C0 controls but the tab, and DEL,
// are in caret notation (^@ ... ^_, ^?), C1 controls as <80> ... <9F>; a tab stays a tab. The
// characters that reorder text around them (the bidirectional marks, embeddings, overrides and
// isolates) are left out: the log lays characters out one cell after another in the order they
// came, so they change nothing on screen, and in a copy they could show the text in another order
// than the log did. Zero-width characters (spaces, joiners, the word joiner, U+FEFF) stay: they
// reorder nothing and act on no terminal, and scripts and emoji need the joiners.

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QVarLengthArray>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A decoder for any number of lines, one call per line.
inline QStringDecoder logTextDecoder() {
    return QStringDecoder(QStringDecoder::System, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom);
}

// What one pass over a line's bytes tells: how many are controls (below 0x20, and DEL) and how
// many of those are tabs, which the text shows as themselves, the others in caret notation; and
// whether some byte is beyond ASCII (ASCII reads the same in UTF-8, the locale's set on Linux, as
// in Latin-1, one character a byte).
struct LogByteCounts {
    unsigned controls = 0;
    unsigned tabs = 0;
    bool beyondAscii = false;
    unsigned pictures() const { return controls - tabs; }
};
LogByteCounts logCountBytes(QByteArrayView bytes);

// Whether every byte of `bytes` is printable ASCII, which the text shows as itself, one character
// a byte: most of what a board sends. Sixteen bytes at a time where the processor has SSE2, so
// that a line of other text is told after its first few.
inline bool logTextIsPrintableAscii(QByteArrayView bytes) {
    const uchar* at = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* const end = at + bytes.size();
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i span = _mm_set1_epi8(0x7e - 0x20);
    const __m128i zero = _mm_setzero_si128();
    // Above the span once moved down by a space: below the space, DEL, or beyond ASCII.
    const auto printable = [&](const uchar* from) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i above = _mm_subs_epu8(_mm_sub_epi8(block, space), span);
        return _mm_movemask_epi8(_mm_cmpeq_epi8(above, zero)) == 0xffff;
    };
    if (end - at >= 16) {
        for (; end - at >= 16; at += 16)
            if (!printable(at))
                return false;
        // The last bytes, as the 16 that end the line.
        return at == end || printable(end - 16);
    }
#endif
    uchar outside = 0;
    for (; at < end; ++at)
        outside |= uchar(uchar(*at - 0x20) > 0x7e - 0x20);
    return outside == 0;
}

// UTF-16 units the text shows for decoded character `unit` (not part of a surrogate pair): its
// picture's, 0 when it is left out, 1 when it shows as itself.
inline int logTextShownUnits(char16_t unit) {
    if (unit < 0x20)
        return unit == u'\t' ? 1 : 2;
    if (unit < 0x7f)
        return 1;
    if (unit < 0xa0)
        return unit == 0x7f ? 2 : 4;
    const bool bidi = unit == 0x061c || unit == 0x200e || unit == 0x200f ||
                      (unit >= 0x202a && unit <= 0x202e) || (unit >= 0x2066 && unit <= 0x2069);
    return bidi ? 0 : 1;
}

// Whether some character of decoded text `decoded` may show otherwise than as itself: a quick
// look, eight units at a time, that passes nearly all text; what it does not pass is looked at
// with logTextShownUnits.
bool logTextMayShowOtherwise(QStringView decoded);

// Appends decoded text `decoded` as the log shows it.
void logAppendShown(QString& text, QStringView decoded);

// Appends the text of one line's bytes. A line of printable ASCII, most of what a board sends, is
// widened as Latin-1, several times faster than decoding it.
inline void logAppendText(QString& text, QByteArrayView bytes) {
    if (logTextIsPrintableAscii(bytes)) {
        text.append(QLatin1StringView(bytes.data(), bytes.size()));
        return;
    }
    QStringDecoder decoder = logTextDecoder();
    QVarLengthArray<QChar, 1024> buffer(decoder.requiredSpace(bytes.size()));
    const QStringView decoded(buffer.data(), decoder.appendToBuffer(buffer.data(), bytes));
    if (logTextMayShowOtherwise(decoded))
        logAppendShown(text, decoded);
    else
        text.append(decoded);
}

// The text of one line's bytes.
inline QString logText(QByteArrayView bytes) {
    if (logTextIsPrintableAscii(bytes))
        return QString::fromLatin1(bytes.data(), bytes.size());
    QStringDecoder decoder = logTextDecoder();
    QString decoded = decoder(bytes);
    if (!logTextMayShowOtherwise(decoded))
        return decoded;
    QString text;
    text.reserve(decoded.size() + 8);
    logAppendShown(text, decoded);
    return text;
}

// The UTF-16 units of logText(bytes); a line of printable ASCII is not decoded, and another is
// decoded into a buffer on the stack, since only its length is kept.
inline int logTextUnits(QByteArrayView bytes) {
    if (logTextIsPrintableAscii(bytes))
        return int(bytes.size());
    QStringDecoder decoder = logTextDecoder();
    QVarLengthArray<QChar, 1024> buffer(decoder.requiredSpace(bytes.size()));
    const QStringView decoded(buffer.data(), decoder.appendToBuffer(buffer.data(), bytes));
    if (!logTextMayShowOtherwise(decoded))
        return int(decoded.size());
    int units = 0;
    for (const QChar unit : decoded)
        units += logTextShownUnits(unit.unicode());
    return units;
}
