#pragma once

// How the log turns received bytes into text, in one place: the locale's 8-bit character set
// (UTF-8 on Linux), each line on its own, and a byte order mark kept as the character U+FEFF it
// is, since it was received like any other.

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// A decoder for any number of lines, one call per line.
inline QStringDecoder logTextDecoder() {
    return QStringDecoder(QStringDecoder::System, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom);
}

// The text of one line's bytes. A line of ASCII, most of what a board sends, reads the same in
// UTF-8 (the locale's set on Linux) as in Latin-1, whose widening is several times faster.
inline QString logText(QByteArrayView bytes) {
    uchar seen = 0;
    for (const char byte : bytes)
        seen |= uchar(byte);
    if (seen < 0x80)
        return QString::fromLatin1(bytes.data(), bytes.size());
    QStringDecoder decoder = logTextDecoder();
    return decoder(bytes);
}

// UTF-16 units of the text of `bytes`, without making it for a line of ASCII.
inline int logTextLength(QByteArrayView bytes) {
    for (const char byte : bytes)
        if (uchar(byte) >= 0x80)
            return int(logText(bytes).size());
    return int(bytes.size());
}
