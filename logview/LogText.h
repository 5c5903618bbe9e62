#pragma once

// How the log turns received bytes into text, in one place: the locale's 8-bit character set
// (UTF-8 on Linux), each line on its own, and a byte order mark kept as the character U+FEFF it
// is, since it was received like any other.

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

// The text of one line's bytes. A line of ASCII, most of what a board sends, is widened as
// Latin-1, several times faster than decoding it.
inline QString logText(QByteArrayView bytes) {
    if (logTextIsAscii(bytes))
        return QString::fromLatin1(bytes.data(), bytes.size());
    QStringDecoder decoder = logTextDecoder();
    return decoder(bytes);
}

// The UTF-16 units of logText(bytes); a line of ASCII is not decoded, and another is decoded
// into a buffer on the stack, since only its length is kept.
inline int logTextUnits(QByteArrayView bytes) {
    if (logTextIsAscii(bytes))
        return int(bytes.size());
    QStringDecoder decoder = logTextDecoder();
    QVarLengthArray<QChar, 1024> buffer(decoder.requiredSpace(bytes.size()));
    return int(decoder.appendToBuffer(buffer.data(), bytes) - buffer.data());
}
