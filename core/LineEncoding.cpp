#include "LineEncoding.h"

#include <algorithm>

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

bool isLineEndByte(char c) {
    return c == '\n' || c == '\r';
}

} // namespace

// The count and the wire are made in one pass over the bytes each, with no call per line: a
// paste of millions of empty lines is all line ends.
PastedText::PastedText(const QString& text) : bytes_(text.toLocal8Bit()), units_(text.size()) {
    if (text.endsWith(u"\r\n"))
        units_ -= 2;
    else if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        units_ -= 1;
    const char* const end = bytes_.constEnd();
    hasCr_ = std::find(bytes_.constBegin(), end, '\r') != end;
    if (!hasCr_)
        lines_ = std::count(bytes_.constBegin(), end, '\n');
    else
        for (const char* at = bytes_.constBegin(); at != end; ++at)
            lines_ += *at == '\n' || (*at == '\r' && (at + 1 == end || at[1] != '\n'));
    if (!bytes_.isEmpty() && !isLineEndByte(bytes_.back()))
        ++lines_; // the last line has no line end
}

QByteArrayView PastedText::lineAt(qsizetype* at) const {
    const qsizetype end = lineEndAt(bytes_, *at);
    const QByteArrayView line = QByteArrayView(bytes_).sliced(*at, end - *at);
    *at = nextLineStart(bytes_, end);
    return line;
}

QByteArray PastedText::onTheWire(LineEnd end) const {
    const QByteArray endBytes = lineEndBytes(end);
    const bool endsWithLine = !bytes_.isEmpty() && !isLineEndByte(bytes_.back());
    // Text pasted with the very line ends it goes with, as most is on Linux, goes as it is.
    if (!hasCr_ && end == LineEnd::LF)
        return endsWithLine ? bytes_ + '\n' : bytes_;
    // Each line's text and at most its line end: room enough whatever the line ends pasted were.
    QByteArray wire(bytes_.size() + lines_ * endBytes.size(), Qt::Uninitialized);
    char* out = wire.data();
    const char* const last = bytes_.constEnd();
    for (const char* at = bytes_.constBegin(); at != last; ++at) {
        if (!isLineEndByte(*at)) {
            *out++ = *at;
            continue;
        }
        if (*at == '\r' && at + 1 != last && at[1] == '\n')
            ++at;
        out = std::copy(endBytes.cbegin(), endBytes.cend(), out);
    }
    if (endsWithLine)
        out = std::copy(endBytes.cbegin(), endBytes.cend(), out);
    wire.truncate(out - wire.constData());
    return wire;
}
