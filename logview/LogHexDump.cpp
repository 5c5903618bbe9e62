/*
 * Writes bytes as a hex dump and works out, from sizes alone, where things fall in it. A row is an
 * offset, the bytes in hex with a wider gap in the middle, and the same bytes as characters
 * between bars. text() builds those rows, while length() and columnOfByte() repeat their
 * arithmetic without a string, so a change of spacing must reach all three.
 */
#include "LogHexDump.h"

namespace logHexDump {

namespace {
constexpr int kRowStride = kRowFrame + kRowBytes + 1; // a full row and its '\n'
constexpr char kDigits[] = "0123456789abcdef";
} // namespace

QString text(QByteArrayView bytes) {
    QString text;
    text.reserve(qsizetype(length(bytes.size())));
    for (qsizetype row = 0; row < bytes.size(); row += kRowBytes) {
        if (row > 0)
            text += u'\n';
        for (int shift = 4 * (kOffsetDigits - 1); shift >= 0; shift -= 4)
            text += QLatin1Char(kDigits[(row >> shift) & 0xf]);
        text += QLatin1StringView("  ");
        const qsizetype end = qMin(bytes.size(), row + kRowBytes);
        for (qsizetype i = row; i < row + kRowBytes; ++i) {
            if (i < end) {
                text += QLatin1Char(kDigits[uchar(bytes[i]) >> 4]);
                text += QLatin1Char(kDigits[uchar(bytes[i]) & 0xf]);
            } else {
                // Padding keeps the bars aligned and a short last row's frame as wide as a full
                // one, which length() counts on.
                text += QLatin1StringView("  ");
            }
            text += i - row == kRowBytes / 2 - 1 ? QLatin1StringView("  ") : QLatin1StringView(" ");
        }
        text += QLatin1StringView(" |");
        for (qsizetype i = row; i < end; ++i) {
            const uchar b = uchar(bytes[i]);
            text += b >= 0x20 && b < 0x7f ? QLatin1Char(char(b)) : QLatin1Char('.');
        }
        text += u'|';
    }
    return text;
}

qint64 length(qsizetype size) {
    if (size == 0)
        return 0;
    const qint64 rows = (size + kRowBytes - 1) / kRowBytes;
    // A size of kRowBytes + 1 gives one full stride, then a frame and one character, with no final
    // line break.
    return (rows - 1) * kRowStride + kRowFrame + (size - (rows - 1) * kRowBytes);
}

int columnOfByte(qsizetype byte, qsizetype size) {
    if (byte >= size)
        return int(length(size));
    const qsizetype row = byte / kRowBytes;
    const int within = int(byte % kRowBytes);
    return int(row * kRowStride + kOffsetDigits + 2 + within * 3 +
               (within >= kRowBytes / 2 ? 1 : 0));
}

} // namespace logHexDump
