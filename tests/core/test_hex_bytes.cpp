// The send field's text in Hex mode: the bytes it spells or the refusal with where and why, the
// errors that show while a pair is still being typed, and the bytes as the log shows them sent.

#include "HexBytes.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(HexBytes, ReadsPairsOrRefusesTheWholeTextSayingWhere) {
    const QString longLine = QStringLiteral("a5 ").repeated(100000);
    const struct {
        QString text;
        QByteArray bytes;
        HexError error;
        qsizetype at;
        qsizetype length;
    } cases[] = {
        {"1b 5b 41", "\x1b[A", HexError::None, 0, 0},
        {"0D0A", "\r\n", HexError::None, 0, 0},
        {"0d0A 00 ff", QByteArray("\r\n\0\xff", 4), HexError::None, 0, 0},
        {"  1b\t5b  ", "\x1b[", HexError::None, 0, 0},
        {"aBcD", "\xab\xcd", HexError::None, 0, 0},
        {longLine, QByteArray("\xa5").repeated(100000), HexError::None, 0, 0},
        {"1b 5", "", HexError::OddDigits, 3, 1},
        {"0D0A0", "", HexError::OddDigits, 0, 5},
        {"1 b", "", HexError::OddDigits, 0, 1}, // a space between a pair's two digits
        {"1b 5g", "", HexError::NotHexDigit, 4, 1},
        {"0x1b", "", HexError::NotHexDigit, 1, 1},
        {"1b,5b", "", HexError::NotHexDigit, 2, 1},
        {"1b\n5b", "", HexError::NotHexDigit, 2, 1},
        {"ab ÿ", "", HexError::NotHexDigit, 3, 1},
        {QString::fromUtf8("ab \xF0\x9D\x84\x9E"), "", HexError::NotHexDigit, 3, 2},
        {"zz 1", "", HexError::NotHexDigit, 0, 1}, // the first error is the one said
        {"", "", HexError::NoBytes, 0, 0},
        {"   ", "", HexError::NoBytes, 0, 3},
        {longLine + "a", "", HexError::OddDigits, 300000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        const HexBytes read = readHexBytes(c.text);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.at, c.at);
        EXPECT_EQ(read.length, c.length);
    }
}

// The caret marked `|`: a run of digits ending there is a pair being typed.
TEST(HexBytes, APairBeingTypedAtTheCaretIsNoErrorYet) {
    const struct {
        QString text;
        HexError error;
        qsizetype at;
    } cases[] = {
        {"|", HexError::None, 0},
        {"1|", HexError::None, 0},
        {"1b 5|", HexError::None, 0},
        {"0D0A0|", HexError::None, 0},
        {"1b 5 |", HexError::OddDigits, 3}, // left by a space
        {"1|b5 7", HexError::OddDigits, 0}, // the caret inside an odd run
        {"5| 1b 7", HexError::OddDigits, 5},
        {"5| 1g", HexError::NotHexDigit, 3},
        {"1g|", HexError::NotHexDigit, 1},
        {"  |", HexError::None, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString text = c.text;
        const qsizetype caret = text.indexOf(u'|');
        text.remove(caret, 1);
        const HexBytes read = hexErrorWhileTyping(text, caret);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.at, c.at);
    }
}

TEST(HexBytes, TheReasonNamesTheCharacterCountedFromOne) {
    const struct {
        QString text;
        QString reason;
    } cases[] = {
        {"1b 5g", "Not a hex digit: g, character 5"},
        {"1b 5", "Unpaired hex digit in 5, character 4"},
        {"0D0A0", "Unpaired hex digit in 0D0A0, character 1"},
        {" ", "No hex bytes to send"},
        {"1b", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexErrorText(readHexBytes(c.text), c.text), c.reason) << c.text.toStdString();
}

TEST(HexBytes, SentBytesShowAsUpperCasePairsInLinesOfAGivenCount) {
    EXPECT_EQ(spacedHex("\x1b[A", 340), "1B 5B 41");
    EXPECT_EQ(spacedHex(QByteArray("\0\xff\n", 3), 340), "00 FF 0A");
    EXPECT_EQ(spacedHex("", 340), "");
    EXPECT_EQ(spacedHex("abcde", 2), "61 62\n63 64\n65");
}

} // namespace
