/*
 * Prepares text for sending: linesOfPaste cuts a paste into lines without their line ends, and
 * encodeLine turns one line into bytes, with lineEndBytes supplying the end.
 */
#include "LineEncoding.h"

QString lineEndName(LineEnd end) {
    switch (end) {
    case LineEnd::CRLF:
        return QStringLiteral("CR+LF");
    case LineEnd::LF:
        return QStringLiteral("LF");
    case LineEnd::CR:
        return QStringLiteral("CR");
    case LineEnd::None:
        break;
    }
    return QStringLiteral("None");
}

QByteArray lineEndBytes(LineEnd end) {
    switch (end) {
    case LineEnd::CRLF:
        return QByteArrayLiteral("\r\n");
    case LineEnd::LF:
        return QByteArrayLiteral("\n");
    case LineEnd::CR:
        return QByteArrayLiteral("\r");
    case LineEnd::None:
        break;
    }
    return QByteArray();
}

QByteArray encodeLine(const QString& text, LineEnd end) {
    return text.toLocal8Bit() + lineEndBytes(end);
}

QStringList linesOfPaste(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF is one line end, so its LF is stepped over here; otherwise "a\r\nb" would give
        // "a", an empty line and "b".
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // An empty text never gets here with anything left, so it gives an empty list.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}
