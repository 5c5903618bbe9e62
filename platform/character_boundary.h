#pragma once

// Where characters of the locale's character set begin, for cutting received text without
// splitting a character.

#include <QtGlobal>

namespace platform {

// The length of the longest start of bytes[0..length) that ends on a character boundary of the
// locale's character set (LC_CTYPE): `length` itself for a single-byte set; in UTF-8 and other
// multi-byte sets, the start of a character whose bytes are not all there yet. Bytes that form no
// character count as characters of one byte each, as a decoder shows them.
qsizetype wholeCharacterLength(const char* bytes, qsizetype length);

} // namespace platform
