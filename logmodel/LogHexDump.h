#pragma once

// A line's bytes as a dump in the common form, rows of 16:
//   0010  1b 5b 33 33 6d 5b 57 41  52 4e 5d 5b 6d 61 69 6e  |.[33m[WARN][main|
// each row its offset, the bytes in hexadecimal, and the printable ones as themselves between bars
// (a dot for the others); rows are joined by '\n'. All of it ASCII, one cell a character. The
// offset has four digits, as many as a line of up to 64 KiB needs, so that a full row (74
// characters) fits the log at the window's size.

#include <QByteArrayView>
#include <QString>

namespace logHexDump {

constexpr int kRowBytes = 16;
constexpr int kOffsetDigits = 4;
// A row's characters beside its printable bytes: the offset, two spaces, the pairs with their
// spaces, and the bars.
constexpr int kRowFrame = kOffsetDigits + 2 + kRowBytes * 3 + 1 + 1 + 2;

// The dump of `bytes`.
QString text(QByteArrayView bytes);
// Appends the dump of `bytes` to `text`.
void append(QString& text, QByteArrayView bytes);
// Characters of the dump of `size` bytes.
qint64 length(qsizetype size);
// Where byte `byte` of `size` bytes stands in their dump: its pair, or the dump's end.
int columnOfByte(qsizetype byte, qsizetype size);

} // namespace logHexDump
