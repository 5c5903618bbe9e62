#include "LogPatternUtf8.h"

int characterLength(const char* at, qsizetype available) {
    const uchar lead = uchar(at[0]);
    if (lead < 0x80)
        return 1;
    int size = 0;
    char32_t least = 0; // below it the sequence is an overlong form, which the decoder refuses
    if (lead < 0xc2)
        return 0;
    if (lead < 0xe0) {
        size = 2;
        least = 0x80;
    } else if (lead < 0xf0) {
        size = 3;
        least = 0x800;
    } else if (lead < 0xf5) {
        size = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (available < size)
        return 0;
    char32_t c = lead & (0x7f >> size);
    for (int k = 1; k < size; ++k) {
        if (!isContinuationByte(at[k]))
            return 0;
        c = c << 6 | (uchar(at[k]) & 0x3f);
    }
    const bool surrogate = c >= 0xd800 && c <= 0xdfff;
    return c < least || c > 0x10ffff || surrogate ? 0 : size;
}

bool insideCharacter(const char* text, qsizetype lineStart, qsizetype at, qsizetype lineEnd) {
    if (!isContinuationByte(text[at]))
        return false;
    // A character is at most four bytes: its first byte, if any, is among the three before.
    for (qsizetype first = at - 1; first >= lineStart && first >= at - 3; --first) {
        if (!isContinuationByte(text[first]))
            return characterLength(text + first, lineEnd - first) > at - first;
    }
    return false;
}
