// What the board gets in terminal mode: a key press as a terminal on Linux sends it, and a paste
// as typed.

#include "QtPrinters.h"
#include "TerminalKeys.h"
#include "TerminalPaste.h"

#include <QKeySequence>

#include <gtest/gtest.h>

namespace {

// Checks the two ways input reaches the board in terminal mode: terminalKeyBytes turns one key
// press into bytes, and TerminalPaste does the same for a whole pasted text. Both are told the
// chosen line end. A key press carries the key, the modifiers and the text Qt gives with it, and
// the tables show when the key decides and when the text does. Most key tables go through
// expectBytes, where each row stands alone, so a new key needs just a new row. Expected bytes
// beyond ASCII are UTF-8.
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifier kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifier kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifier kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifier kKeypad = Qt::KeypadModifier;

// Bytes spelled as a literal, a zero byte among them.
template <size_t N> QByteArray wire(const char (&bytes)[N]) {
    // N counts the zero that ends the literal, so wire("\0") has N = 2 and gives one zero byte. A
    // QByteArray made from the pointer alone would stop at that zero and be empty.
    return QByteArray(bytes, N - 1);
}

struct KeyCase {
    const char* what;
    // In the rows below the braces hold the key, the modifiers and the text, in that order.
    KeyPress press;
    QByteArray bytes;
};

// Taking the array by reference lets the compiler find N, so the tables carry no count. The tables
// passed in hold no Enter, so the default line end does not show in their bytes.
template <size_t N> void expectBytes(const KeyCase (&cases)[N], LineEnd end = LineEnd::CRLF) {
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(terminalKeyBytes(c.press, end), c.bytes)
            << QKeySequence(QKeyCombination(c.press.modifiers, Qt::Key(c.press.key)))
                   .toString()
                   .toStdString();
    }
}

TEST(TerminalKeys, TextGoesInTheLocalesCharacterSet) {
    // The rows with Key_unknown show that the text alone is enough when no key is named. The last
    // character is two UTF-16 units in the QString and has to be encoded as one; unit by unit it
    // would not give these four bytes.
    const KeyCase cases[] = {
        {"a letter", {Qt::Key_A, kNone, "a"}, "a"},
        {"a capital", {Qt::Key_A, kShift, "A"}, "A"},
        {"a sign with Shift", {Qt::Key_Exclam, kShift, "!"}, "!"},
        {"a space", {Qt::Key_Space, kNone, " "}, " "},
        {"a letter beyond ASCII", {Qt::Key_Udiaeresis, kNone, "ü"}, "\xC3\xBC"},
        {"a keypad digit", {Qt::Key_5, kKeypad, "5"}, "5"},
        {"a composed character", {Qt::Key_unknown, kNone, "é"}, "\xC3\xA9"},
        {"a character beyond the first plane", {Qt::Key_unknown, kNone, "𝄞"}, "\xF0\x9D\x84\x9E"},
    };
    expectBytes(cases);
}

// The text Qt gives is "\r" in each press, yet LF sends "\n", so Enter's text is not passed on. A
// line sent from the field with None has no end at all, but Enter would then send nothing, so here
// it falls back to CR.
TEST(TerminalKeys, EnterIsTheChosenLineEndAndNoneIsCr) {
    const struct {
        LineEnd end;
        QByteArray bytes;
    } ends[] = {
        {LineEnd::CRLF, "\r\n"},
        {LineEnd::LF, "\n"},
        {LineEnd::CR, "\r"},
        {LineEnd::None, "\r"},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(lineEndName(e.end).toStdString());
        for (const KeyPress& enter :
             {KeyPress{Qt::Key_Return, kNone, "\r"}, KeyPress{Qt::Key_Enter, kKeypad, "\r"},
              KeyPress{Qt::Key_Return, kShift, "\r"}})
            EXPECT_EQ(terminalKeyBytes(enter, e.end), e.bytes);
        // Alt puts one ESC before the whole line end, not before each byte: with CR+LF the board
        // gets ESC, CR, LF.
        EXPECT_EQ(terminalKeyBytes({Qt::Key_Return, kAlt, "\r"}, e.end), "\x1b" + e.bytes);
    }
}

TEST(TerminalKeys, TheEditingKeysAreTheirVtSequences) {
    // Passing Qt's text on would go wrong here. Backspace comes with "\b" but sends 0x7F, while
    // Delete comes with 0x7F but sends ESC [3~. The function keys need a table of their own too:
    // F1 to F4 use another form, and the numbers skip, with 15 for F5 but 17 for F6.
    const KeyCase cases[] = {
        {"Backspace", {Qt::Key_Backspace, kNone, "\b"}, "\x7f"},
        {"Shift+Backspace", {Qt::Key_Backspace, kShift, "\b"}, "\x7f"},
        {"Ctrl+Backspace", {Qt::Key_Backspace, kCtrl, ""}, "\b"},
        {"Alt+Backspace", {Qt::Key_Backspace, kAlt, "\b"}, "\x1b\x7f"},
        {"Tab", {Qt::Key_Tab, kNone, "\t"}, "\t"},
        {"Shift+Tab", {Qt::Key_Backtab, kShift, ""}, "\x1b[Z"},
        {"Escape", {Qt::Key_Escape, kNone, "\x1b"}, "\x1b"},
        {"Up", {Qt::Key_Up, kNone, ""}, "\x1b[A"},
        {"Down", {Qt::Key_Down, kNone, ""}, "\x1b[B"},
        {"Right", {Qt::Key_Right, kNone, ""}, "\x1b[C"},
        {"Left", {Qt::Key_Left, kNone, ""}, "\x1b[D"},
        {"the keypad's Left", {Qt::Key_Left, kKeypad, ""}, "\x1b[D"},
        {"Home", {Qt::Key_Home, kNone, ""}, "\x1b[H"},
        {"End", {Qt::Key_End, kNone, ""}, "\x1b[F"},
        {"Insert", {Qt::Key_Insert, kNone, ""}, "\x1b[2~"},
        {"Delete", {Qt::Key_Delete, kNone, "\x7f"}, "\x1b[3~"},
        {"Page Up", {Qt::Key_PageUp, kNone, ""}, "\x1b[5~"},
        {"Page Down", {Qt::Key_PageDown, kNone, ""}, "\x1b[6~"},
        {"F1", {Qt::Key_F1, kNone, ""}, "\x1bOP"},
        {"F4", {Qt::Key_F4, kNone, ""}, "\x1bOS"},
        {"F5", {Qt::Key_F5, kNone, ""}, "\x1b[15~"},
        {"F6", {Qt::Key_F6, kNone, ""}, "\x1b[17~"},
        {"F12", {Qt::Key_F12, kNone, ""}, "\x1b[24~"},
    };
    expectBytes(cases);
}

TEST(TerminalKeys, ModifiedSequencesCarryXtermsModifierNumber) {
    // The number is 1, plus 1 for Shift, 2 for Alt and 4 for Ctrl: Ctrl+Shift gives 6 and all
    // three give 8. The keypad flag adds nothing. A sequence that ends in a letter gets a 1 to
    // hold the place before it, so ESC [A becomes ESC [1;2A, while ESC [3~ just takes the number
    // in as ESC [3;2~. F1 changes from ESC O to the ESC [ form.
    const KeyCase cases[] = {
        {"Shift+Up", {Qt::Key_Up, kShift, ""}, "\x1b[1;2A"},
        {"Alt+Right", {Qt::Key_Right, kAlt, ""}, "\x1b[1;3C"},
        {"Ctrl+Left, a word back in most shells", {Qt::Key_Left, kCtrl, ""}, "\x1b[1;5D"},
        {"Ctrl+Shift+Right", {Qt::Key_Right, kCtrl | kShift, ""}, "\x1b[1;6C"},
        {"Ctrl+Alt+Shift+End", {Qt::Key_End, kCtrl | kAlt | kShift, ""}, "\x1b[1;8F"},
        {"Shift+Delete", {Qt::Key_Delete, kShift, ""}, "\x1b[3;2~"},
        {"Ctrl+Page Down", {Qt::Key_PageDown, kCtrl, ""}, "\x1b[6;5~"},
        {"Shift+F1", {Qt::Key_F1, kShift, ""}, "\x1b[1;2P"},
        {"Ctrl+F5", {Qt::Key_F5, kCtrl, ""}, "\x1b[15;5~"},
        {"the keypad's Ctrl+Home", {Qt::Key_Home, kCtrl | kKeypad, ""}, "\x1b[1;5H"},
    };
    expectBytes(cases);
}

// The texts are the ones Qt on X11 gives; other platforms give Ctrl+C the text "c" or none. The
// key decides.
TEST(TerminalKeys, CtrlWithALetterOrSignIsItsControlByte) {
    // For letters and the signs from @ to _ the byte is the low five bits of the character: C is
    // 0x43 and gives 0x03, [ is 0x5B and gives 0x1B. Space, the slash, the question mark and the
    // digits 2, 3 and 8 are extra cases beside that rule. A key with no control byte sends its
    // text as it is, and so does the Cyrillic letter, whose text already is one.
    const KeyCase cases[] = {
        {"Ctrl+A", {Qt::Key_A, kCtrl, "\x01"}, "\x01"},
        {"Ctrl+C", {Qt::Key_C, kCtrl, "\x03"}, "\x03"},
        {"Ctrl+C, no text", {Qt::Key_C, kCtrl, ""}, "\x03"},
        {"Ctrl+C, its letter as text", {Qt::Key_C, kCtrl, "c"}, "\x03"},
        {"Ctrl+D", {Qt::Key_D, kCtrl, "\x04"}, "\x04"},
        {"Ctrl+F", {Qt::Key_F, kCtrl, "\x06"}, "\x06"},
        {"Ctrl+Z", {Qt::Key_Z, kCtrl, "\x1a"}, "\x1a"},
        {"Ctrl+Shift+A", {Qt::Key_A, kCtrl | kShift, "\x01"}, "\x01"},
        {"Ctrl+@", {Qt::Key_At, kCtrl | kShift, QString(QChar(0))}, wire("\0")},
        {"Ctrl+Space", {Qt::Key_Space, kCtrl, " "}, wire("\0")},
        {"Ctrl+2", {Qt::Key_2, kCtrl, QString(QChar(0))}, wire("\0")},
        {"Ctrl+[", {Qt::Key_BracketLeft, kCtrl, "\x1b"}, "\x1b"},
        {"Ctrl+3", {Qt::Key_3, kCtrl, "3"}, "\x1b"},
        {"Ctrl+\\", {Qt::Key_Backslash, kCtrl, "\x1c"}, "\x1c"},
        {"Ctrl+]", {Qt::Key_BracketRight, kCtrl, "\x1d"}, "\x1d"},
        {"Ctrl+^", {Qt::Key_AsciiCircum, kCtrl | kShift, "\x1e"}, "\x1e"},
        {"Ctrl+_", {Qt::Key_Underscore, kCtrl | kShift, "\x1f"}, "\x1f"},
        {"Ctrl+/", {Qt::Key_Slash, kCtrl, "\x1f"}, "\x1f"},
        {"Ctrl+?", {Qt::Key_Question, kCtrl | kShift, "?"}, "\x7f"},
        {"Ctrl+8", {Qt::Key_8, kCtrl, "8"}, "\x7f"},
        {"Ctrl with a digit that has no control byte", {Qt::Key_1, kCtrl, "1"}, "1"},
        {"Ctrl with a sign that has none", {Qt::Key_Comma, kCtrl, ","}, ","},
        {"a Cyrillic letter the platform made a control byte", {0x0421, kCtrl, "\x03"}, "\x03"},
    };
    expectBytes(cases);
}

TEST(TerminalKeys, AltSendsEscFirst) {
    // The literals are split after \x1b because a hex escape takes in every hex digit that
    // follows: "\x1bb" would be one number too big for a char. The case of the letter comes from
    // the text, as the key is Key_B in both rows.
    const KeyCase cases[] = {
        {"Alt+b",
         {Qt::Key_B, kAlt, "b"},
         "\x1b"
         "b"},
        {"Alt+Shift+B",
         {Qt::Key_B, kAlt | kShift, "B"},
         "\x1b"
         "B"},
        {"Ctrl+Alt+C", {Qt::Key_C, kCtrl | kAlt, "\x03"}, "\x1b\x03"},
        {"Alt+Escape", {Qt::Key_Escape, kAlt, "\x1b"}, "\x1b\x1b"},
    };
    expectBytes(cases);
}

// X11 keeps AltGr out of the modifiers; where Qt reports it as Ctrl+Alt, the character it brings
// is what was typed, never a control byte or a meta key.
TEST(TerminalKeys, ACharacterTypedWithAltGrIsText) {
    // Ctrl+Alt+C in the test before has the same modifiers but brings the control character 0x03
    // as its text; here the text is printable, and that tells the two apart. Taken as Ctrl+Alt,
    // the @ would become ESC and a zero byte, and the [ would become two ESCs.
    const KeyCase cases[] = {
        {"AltGr+Q on a German layout", {Qt::Key_At, kCtrl | kAlt, "@"}, "@"},
        {"AltGr+E, the euro sign", {Qt::Key_E, kCtrl | kAlt, "€"}, "\xE2\x82\xAC"},
        {"AltGr+8 on a German layout", {Qt::Key_BracketLeft, kCtrl | kAlt, "["}, "["},
        {"AltGr with Shift", {Qt::Key_unknown, kCtrl | kAlt | kShift, "¿"}, "\xC2\xBF"},
        {"AltGr as X11 reports it", {Qt::Key_At, Qt::GroupSwitchModifier, "@"}, "@"},
    };
    expectBytes(cases);
}

TEST(TerminalKeys, AKeyThatSendsNothingGivesNoBytes) {
    // Alt alone must not send a lone ESC, which the board would take for the Escape key: the
    // prefix needs bytes to stand before. The last row shows that a control character in the text
    // is not passed on by itself, though with Ctrl held the Cyrillic row above does send one.
    const KeyCase cases[] = {
        {"Shift alone", {Qt::Key_Shift, kShift, ""}, ""},
        {"Ctrl alone", {Qt::Key_Control, kCtrl, ""}, ""},
        {"AltGr alone", {Qt::Key_AltGr, kNone, ""}, ""},
        {"Caps Lock", {Qt::Key_CapsLock, kNone, ""}, ""},
        {"a media key", {Qt::Key_VolumeUp, kNone, ""}, ""},
        {"Print", {Qt::Key_Print, kNone, ""}, ""},
        {"an unknown key", {Qt::Key_unknown, kNone, ""}, ""},
        {"Alt alone", {Qt::Key_Alt, kAlt, ""}, ""},
        {"Ctrl with a key that is no character", {Qt::Key_Menu, kCtrl, ""}, ""},
        {"a control character as the text of a key with no bytes",
         {Qt::Key_unknown, kNone, "\x07"},
         ""},
    };
    expectBytes(cases);
}

TEST(TerminalPaste, GoesAsTypedEachLineEndAsEnterSendsIt) {
    const struct {
        QString text;
        LineEnd end;
        QByteArray bytes;
        // A line end closes its line and opens no new one: "help" and "help\n" are both 1 line,
        // "a\n\nb" is 3 with the empty one in the middle, and an empty paste is 0.
        qsizetype lines;
    } cases[] = {
        {"help", LineEnd::CRLF, "help", 1},
        {"help\n", LineEnd::CRLF, "help\r\n", 1},
        {"help\r\n", LineEnd::LF, "help\n", 1},
        {"a\nb", LineEnd::CR, "a\rb", 2},
        {"a\r\nb\rc\n", LineEnd::LF, "a\nb\nc\n", 3},
        {"a\n\nb", LineEnd::CRLF, "a\r\n\r\nb", 3},
        {"a\nb\n", LineEnd::None, "a\rb\r", 2},
        {"a\rb\r", LineEnd::CRLF, "a\r\nb\r\n", 2},
        {"\n", LineEnd::CRLF, "\r\n", 1},
        {"", LineEnd::CRLF, "", 0},
        {"grüße", LineEnd::LF,
         "gr\xC3\xBC\xC3\x9F"
         "e",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + lineEndName(c.end).toStdString());
        const TerminalPaste paste(c.text);
        // Nothing is added after a last line that has no line end, so "help" stays at the board's
        // prompt until Enter is pressed. With None the line ends still go out, as CR, just as
        // Enter sends them; without that "a\nb\n" would arrive as "ab".
        EXPECT_EQ(paste.onTheWire(c.end), c.bytes);
        EXPECT_EQ(paste.lineCount(), c.lines);
    }
}

TEST(TerminalPaste, LeavesOutTheControlCharactersButTab) {
    // Characters are dropped one by one, not whole sequences: without its ESC, "[2J" reaches the
    // board as plain text. A backspace is dropped as well and does not rub out the letter before
    // it, so "ab", DEL, backspace, "c" gives "abc".
    const struct {
        const char* what;
        // The zero and the 8-bit controls are built from QChar, since a literal would end at the
        // zero and a single byte such as 0x9B is not valid UTF-8. 0x9F is the last one dropped and
        // 0xA0 the first one kept.
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"a tab, which completes", "ls\tdir", "ls\tdir"},
        {"an escape sequence", "\x1b[2Jred\x1b[0m", "[2Jred[0m"},
        {"Ctrl+C and Ctrl+D", QString("stop\x03\x04 now"), "stop now"},
        {"a zero character", QString(QChar(0)) + "x", "x"},
        {"DEL and backspace", "ab\x7f\bc", "abc"},
        {"an 8-bit CSI", QString("a") + QChar(0x9b) + "31m", "a31m"},
        {"the last 8-bit control", QString("a") + QChar(0x9f) + "b", "ab"},
        {"a no-break space is text", QString("a") + QChar(0xa0) + "b",
         "a\xC2\xA0"
         "b"},
        {"controls alone, then a line end", "\x1b\x07\n", "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TerminalPaste(c.text).onTheWire(LineEnd::LF), c.bytes);
    }
}

} // namespace
