/*
 * Writes bytes as rows of offset, hexadecimal pairs and printable characters, and computes
 * positions in that layout without building it. append relies on length for its room, and
 * columnOfByte repeats the same spacing, so a change to the row format must be made in all three.
 */
#include "LogHexDump.h"

namespace logHexDump {

namespace {
constexpr int kRowStride = kRowFrame + kRowBytes + 1; // a full row and its '\n'
constexpr char kDigits[] = "0123456789abcdef";
} // namespace

QString text(QByteArrayView bytes) {
    QString text;
    append(text, bytes);
    return text;
}

// Written in place, a character at a time, into room made once: a copy of a whole log in this
// form writes billions of characters.
void append(QString& text, QByteArrayView bytes) {
    const qsizetype at = text.size();
    // The room must equal what the loop writes, since `out` advances unchecked.
    text.resize(at + qsizetype(length(bytes.size())));
    QChar* out = text.data() + at;
    const auto put = [&out](char c) { *out++ = QLatin1Char(c); };
    for (qsizetype row = 0; row < bytes.size(); row += kRowBytes) {
        if (row > 0)
            put('\n');
        for (int shift = 4 * (kOffsetDigits - 1); shift >= 0; shift -= 4)
            put(kDigits[(row >> shift) & 0xf]);
        put(' ');
        put(' ');
        const qsizetype end = qMin(bytes.size(), row + kRowBytes);
        // A short last row is padded with blanks for its absent pairs, so its bars line up with
        // the rows above.
        for (qsizetype i = row; i < row + kRowBytes; ++i) {
            put(i < end ? kDigits[uchar(bytes[i]) >> 4] : ' ');
            put(i < end ? kDigits[uchar(bytes[i]) & 0xf] : ' ');
            put(' ');
            if (i - row == kRowBytes / 2 - 1)
                put(' ');
        }
        put(' ');
        put('|');
        for (qsizetype i = row; i < end; ++i) {
            const uchar b = uchar(bytes[i]);
            put(b >= 0x20 && b < 0x7f ? char(b) : '.');
        }
        put('|');
    }
}

qint64 length(qsizetype size) {
    if (size == 0)
        return 0;
    // For 20 bytes there are 2 rows: 75 for the full one with its '\n', then 58 + 4, 137 in all.
    const qint64 rows = (size + kRowBytes - 1) / kRowBytes;
    return (rows - 1) * kRowStride + kRowFrame + (size - (rows - 1) * kRowBytes);
}

int columnOfByte(qsizetype byte, qsizetype size) {
    if (byte >= size)
        return int(length(size));
    // Byte 24 is in row 1 at place 8, past the middle gap: 75 + 4 + 2 + 24 + 1 = 106.
    const qsizetype row = byte / kRowBytes;
    const int within = int(byte % kRowBytes);
    return int(row * kRowStride + kOffsetDigits + 2 + within * 3 +
               (within >= kRowBytes / 2 ? 1 : 0));
}

} // namespace logHexDump
