#pragma once

// The characters of a line as the log's decoding (LogText.h) reads them, told from the bytes
// alone: find matches on the bytes as received and needs to know where the decoder's characters
// begin, and which bytes it shows as U+FFFD. A byte that begins no well-formed UTF-8 sequence is
// one U+FFFD, and the decoder goes on with the byte after it.

#include <QtGlobal>

inline bool isContinuationByte(char byte) {
    return (uchar(byte) & 0xc0) == 0x80;
}

// The length of the character whose bytes begin at `at`, of which `available` (> 0) are in the
// line; 0 when the decoder shows the byte at `at` as U+FFFD.
int characterLength(const char* at, qsizetype available);

// Whether `at` lies inside a character that begins before it, within the line's bytes
// [lineStart, lineEnd).
bool insideCharacter(const char* text, qsizetype lineStart, qsizetype at, qsizetype lineEnd);
