#include "character_boundary.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>

namespace platform {

namespace {

bool isUtf8Locale() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Bytes a UTF-8 sequence led by `lead` takes, 1 for what leads none.
int utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    return 1;
}

// A UTF-8 character spans at most four bytes, so only the last three can start an unfinished one.
qsizetype utf8WholeLength(const char* bytes, qsizetype length) {
    for (qsizetype start = length - 1; start >= 0 && start >= length - 3; --start) {
        const auto byte = static_cast<unsigned char>(bytes[start]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: its lead is further back
        return start + utf8SequenceLength(byte) > length ? start : length;
    }
    return length;
}

qsizetype multibyteWholeLength(const char* bytes, qsizetype length) {
    std::mbstate_t state{};
    qsizetype position = 0;
    while (position < length) {
        const std::size_t taken =
            std::mbrlen(bytes + position, std::size_t(length - position), &state);
        if (taken == std::size_t(-2))
            return position;
        if (taken == std::size_t(-1) || taken == 0) {
            state = std::mbstate_t{};
            ++position;
        } else {
            position += qsizetype(taken);
        }
    }
    return length;
}

} // namespace

qsizetype wholeCharacterLength(const char* bytes, qsizetype length) {
    if (MB_CUR_MAX == 1)
        return length;
    if (isUtf8Locale())
        return utf8WholeLength(bytes, length);
    return multibyteWholeLength(bytes, length);
}

} // namespace platform
