/*
 * Finds the mount point in a mount table line as a view into the caller's bytes, which must
 * outlive it, and decodes octal escapes into a new array.
 */
#include "mountinfo.h"

namespace platform {

namespace {

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// A backslash and three octal digits that make one byte (\000 to \377).
bool isEscape(QByteArrayView text, qsizetype pos) {
    // The length test comes before the digit reads, so an escape cut short at the end is left as
    // plain text.
    return text[pos] == '\\' && pos + 3 < text.size() && text[pos + 1] >= '0' &&
           text[pos + 1] <= '3' && isOctal(text[pos + 2]) && isOctal(text[pos + 3]);
}

} // namespace

QByteArrayView mountPointField(QByteArrayView line) {
    qsizetype start = 0;
    for (int field = 0; field < 4; ++field) {
        const qsizetype space = line.indexOf(' ', start);
        if (space < 0)
            return {};
        start = space + 1;
    }
    qsizetype end = line.indexOf(' ', start);
    if (end < 0)
        end = line.size();
    return line.sliced(start, end - start);
}

QByteArray decodeMountinfoEscapes(QByteArrayView field) {
    QByteArray decoded;
    decoded.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (isEscape(field, i)) {
            // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. Decoded bytes are not scanned again,
            // so "\134040" yields the text "\040".
            decoded.append(
                char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            decoded.append(field[i]);
        }
    }
    return decoded;
}

} // namespace platform
