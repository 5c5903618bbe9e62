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

bool pasteFitsField(QStringView text, qsizetype fieldLength, qsizetype selected) {
    qsizetype length = text.size();
    if (text.endsWith(u"\r\n"))
        length -= 2;
    else if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        length -= 1;
    if (fieldLength - selected + length > kFieldTextLimit)
        return false;
    const QStringView line = text.first(length);
    return !line.contains(u'\n') && !line.contains(u'\r');
}

namespace {

// Where the line starting at `from` ends: at its CR or LF, or at the end of `bytes`.
qsizetype lineEndAt(QByteArrayView bytes, qsizetype from) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* at = begin + from;
    while (at != end && *at != '\n' && *at != '\r')
        ++at;
    return at - begin;
}

// The start of the line after the one that ends at `end`.
qsizetype nextLineStart(QByteArrayView bytes, qsizetype end) {
    if (end >= bytes.size())
        return end;
    if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
        return end + 2;
    return end + 1;
}

} // namespace

PastedText::PastedText(const QString& text) : bytes_(text.toLocal8Bit()), units_(text.size()) {
    if (text.endsWith(u"\r\n"))
        units_ -= 2;
    else if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        units_ -= 1;
    for (qsizetype at = 0; !atEnd(at); ++lines_)
        at = nextLineStart(bytes_, lineEndAt(bytes_, at));
}

QByteArrayView PastedText::lineAt(qsizetype* at) const {
    const qsizetype end = lineEndAt(bytes_, *at);
    const QByteArrayView line = QByteArrayView(bytes_).sliced(*at, end - *at);
    *at = nextLineStart(bytes_, end);
    return line;
}

QByteArray PastedText::onTheWire(LineEnd end) const {
    const QByteArray endBytes = lineEndBytes(end);
    QByteArray wire;
    wire.reserve(bytes_.size() + lines_ * endBytes.size());
    for (qsizetype at = 0; !atEnd(at);) {
        wire.append(lineAt(&at));
        wire.append(endBytes);
    }
    return wire;
}
