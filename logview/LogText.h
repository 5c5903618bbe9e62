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

// A decoder for any number of lines, one call per line.
inline QStringDecoder logTextDecoder() {
    return QStringDecoder(QStringDecoder::System, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom);
}

// Whether `bytes` are all ASCII, which reads the same in UTF-8 (the locale's set on Linux) as in
// Latin-1, one character a byte.
inline bool logTextIsAscii(QByteArrayView bytes) {
    uchar seen = 0;
    for (const char byte : bytes)
        seen |= uchar(byte);
    return seen < 0x80;
}

// The ASCII bytes of `bytes` that the text shows in caret notation: controls but the tab, and
// DEL. Plain sums, which the compiler widens.
inline qsizetype logTextAsciiControls(QByteArrayView bytes) {
    qsizetype controls = 0;
    for (const char byte : bytes) {
        const uchar b = uchar(byte);
        controls += qsizetype(b < 0x20) - qsizetype(b == '\t') + qsizetype(b == 0x7f);
    }
    return controls;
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

// Appends decoded text `decoded` as the log shows it.
void logAppendShown(QString& text, QStringView decoded);

// Appends the text of one line's bytes. A line of ASCII, most of what a board sends, is widened
// as Latin-1, several times faster than decoding it.
inline void logAppendText(QString& text, QByteArrayView bytes) {
    if (logTextIsAscii(bytes) && logTextAsciiControls(bytes) == 0) {
        text.append(QLatin1StringView(bytes.data(), bytes.size()));
        return;
    }
    QStringDecoder decoder = logTextDecoder();
    QVarLengthArray<QChar, 1024> buffer(decoder.requiredSpace(bytes.size()));
    const QChar* end = decoder.appendToBuffer(buffer.data(), bytes);
    logAppendShown(text, QStringView(buffer.data(), end));
}

// The text of one line's bytes.
inline QString logText(QByteArrayView bytes) {
    if (logTextIsAscii(bytes) && logTextAsciiControls(bytes) == 0)
        return QString::fromLatin1(bytes.data(), bytes.size());
    QString text;
    text.reserve(bytes.size() + 8);
    logAppendText(text, bytes);
    return text;
}

// The UTF-16 units of logText(bytes); a line of ASCII is not decoded, and another is decoded
// into a buffer on the stack, since only its length is kept.
inline int logTextUnits(QByteArrayView bytes) {
    if (logTextIsAscii(bytes))
        return int(bytes.size() + logTextAsciiControls(bytes));
    QStringDecoder decoder = logTextDecoder();
    QVarLengthArray<QChar, 1024> buffer(decoder.requiredSpace(bytes.size()));
    const QChar* const end = decoder.appendToBuffer(buffer.data(), bytes);
    int units = 0;
    for (const QChar* at = buffer.data(); at < end; ++at)
        units += logTextShownUnits(at->unicode());
    return units;
}
