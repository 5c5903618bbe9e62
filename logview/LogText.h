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

// The text of one line's bytes.
inline QString logText(QByteArrayView bytes) {
    QStringDecoder decoder = logTextDecoder();
    return decoder(bytes);
}
