#pragma once

// The send field's text in Hex mode: bytes as pairs of hex digits, upper or lower case, with
// spaces (or tabs) between pairs or none ("1b 5b 41", "0D0A"). A text that is anything else is
// refused whole, with where and why, so that nothing typed as hex ever goes out as characters.
//
//     const HexBytes read = readHexBytes(u"1b 5b 41");   // read.bytes == "\x1b[A"
//     const HexBytes bad = readHexBytes(u"1b 5g");       // bad.error == HexError::NotHexDigit
//     statusBar->setNote(hexErrorText(bad));

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

enum class HexError {
    None,
    // A character that is neither a hex digit nor a space.
    NotHexDigit,
    // A run of digits of odd length: one of its digits has no partner.
    OddDigits,
    // Nothing but spaces, or nothing at all: no byte to send.
    NoBytes,
};

struct HexBytes {
    QByteArray bytes; // the bytes read, empty unless the text is valid
    HexError error = HexError::None;
    qsizetype at = 0;     // where the error starts, in UTF-16 units of the text
    qsizetype length = 0; // how far it goes: the character, or the odd run of digits
};

// The bytes `text` spells, or the first error in it.
HexBytes readHexBytes(QStringView text);

// The first error of `text` that is one already while it is typed: a run of digits that ends at
// `caret` is a pair still being typed, and is not yet an odd count (Enter refuses it all the
// same). An empty text is no error while typing either.
HexBytes hexErrorWhileTyping(QStringView text, qsizetype caret);

// Why `read` was refused, for the status bar and a screen reader, naming the character counted
// from 1 ("Not a hex digit: g, character 5", "Unpaired hex digit in 5, character 4"); empty when
// it was not.
QString hexErrorText(const HexBytes& read, QStringView text);

// `bytes` as the log shows them sent: upper-case pairs with a space between ("1B 5B 41"), at most
// `perLine` pairs to a line, lines joined by LF.
QByteArray spacedHex(QByteArrayView bytes, qsizetype perLine);
