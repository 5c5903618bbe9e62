#include "HexBytes.h"

namespace {

int digitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool isSpace(QChar c) {
    return c == u' ' || c == u'\t';
}

HexBytes refusal(HexError error, qsizetype at, qsizetype length) {
    HexBytes refused;
    refused.error = error;
    refused.at = at;
    refused.length = length;
    return refused;
}

// Where the run of digits that starts at `from` ends.
qsizetype runEnd(QStringView text, qsizetype from) {
    while (from < text.size() && digitValue(text[from]) >= 0)
        ++from;
    return from;
}

} // namespace

// A character that is not hex is the error said first, wherever it is: it is what was mistyped,
// and a digit beside it then looks unpaired only because of it.
HexBytes readHexBytes(QStringView text) {
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (isSpace(text[at]) || digitValue(text[at]) >= 0)
            continue;
        // A character outside the BMP is one character of two units.
        const qsizetype units = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        return refusal(HexError::NotHexDigit, at, units);
    }
    HexBytes read;
    read.bytes.reserve(text.size() / 2);
    for (qsizetype at = 0; at < text.size();) {
        if (isSpace(text[at])) {
            ++at;
            continue;
        }
        const qsizetype end = runEnd(text, at);
        if ((end - at) % 2 != 0)
            return refusal(HexError::OddDigits, at, end - at);
        for (; at < end; at += 2)
            read.bytes.append(char(digitValue(text[at]) << 4 | digitValue(text[at + 1])));
    }
    if (read.bytes.isEmpty())
        return refusal(HexError::NoBytes, 0, text.size());
    return read;
}

HexBytes hexErrorWhileTyping(QStringView text, qsizetype caret) {
    HexBytes read = readHexBytes(text);
    if (read.error == HexError::NoBytes)
        return HexBytes{};
    if (read.error != HexError::OddDigits || read.at + read.length != caret)
        return read;
    // The run before the caret is being typed: what follows it may still be wrong.
    HexBytes after = hexErrorWhileTyping(text.sliced(caret), 0);
    if (after.error != HexError::None)
        after.at += caret;
    return after;
}

QString hexErrorText(const HexBytes& read, QStringView text) {
    switch (read.error) {
    case HexError::None:
        break;
    case HexError::NotHexDigit:
        return QStringLiteral("Not a hex digit: %1, character %2")
            .arg(text.sliced(read.at, read.length), QString::number(read.at + 1));
    case HexError::OddDigits:
        return QStringLiteral("Unpaired hex digit in %1, character %2")
            .arg(text.sliced(read.at, read.length), QString::number(read.at + 1));
    case HexError::NoBytes:
        return QStringLiteral("No hex bytes to send");
    }
    return QString();
}

QByteArray spacedHex(QByteArrayView bytes, qsizetype perLine) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QByteArray shown;
    shown.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            shown.append(i % perLine == 0 ? '\n' : ' ');
        const auto byte = static_cast<unsigned char>(bytes[i]);
        shown.append(kDigits[byte >> 4]).append(kDigits[byte & 0xF]);
    }
    return shown;
}
