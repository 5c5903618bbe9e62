// The program's keys: one table, each key once; in terminal mode the keys of every mode stay the
// program's, however Qt reports them, and the rest of the keyboard is the board's.

#include "ProgramKeys.h"
#include "QtPrinters.h"

#include <QKeySequence>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Holds the program's key table, kProgramKeys, against the rules the keys must follow. The first
// two tests walk the table itself, so a new entry is checked without a change here. The last two
// ask terminalKeyOwner about presses written out by hand, and those rows have to follow when a key
// changes owner. keyName gives Qt's own spelling of a combination, for the messages of a failing
// check.
std::string keyName(QKeyCombination key) {
    return QKeySequence(key).toString().toStdString();
}

TEST(ProgramKeys, NoKeyIsTakenTwice) {
    // toCombined packs the key and its modifiers into one int, so F3 and Shift+F3 count as two
    // keys. The set holds what programKeyOf returns, so two entries that come to the same press
    // clash even if the table spells them differently.
    QSet<int> seen;
    for (const ProgramKey& entry : kProgramKeys) {
        const QKeyCombination spelled =
            programKeyOf(entry.key.key(), entry.key.keyboardModifiers());
        // An entry has to come out of programKeyOf unchanged; one that comes out different is
        // spelled in a way the program does not spell a press.
        EXPECT_EQ(spelled, entry.key) << keyName(entry.key) << " is not as a key press spells it";
        EXPECT_FALSE(seen.contains(spelled.toCombined())) << keyName(entry.key) << " twice";
        seen.insert(spelled.toCombined());
    }
}

// Terminal mode takes Ctrl+F, Ctrl+C, Ctrl+V and Tab for the board; finding, copying, pasting and
// leaving the field stay within reach there.
TEST(ProgramKeys, WhatTheFieldsKeysDoOutsideTerminalModeHasAKeyInIt) {
    for (const ProgramKey& outside : kProgramKeys) {
        if (outside.reach != KeyReach::OutsideTerminal)
            continue;
        // In terminal mode Up and Down are the board's own history.
        if (outside.action == ProgramAction::OlderLine ||
            outside.action == ProgramAction::NewerLine)
            continue;
        bool reachable = false;
        // The search compares actions, not keys: an action with a key outside terminal mode passes
        // when some other entry gives the same action in every mode. One match anywhere in the
        // table is enough, so the order of the entries does not matter.
        for (const ProgramKey& every : kProgramKeys)
            reachable |= every.action == outside.action && every.reach == KeyReach::EveryMode;
        EXPECT_TRUE(reachable) << keyName(outside.key);
    }
}

TEST(ProgramKeys, InTerminalModeCtrlShiftLettersAreTheProgramsAndPlainCtrlLettersTheBoards) {
    for (const char letter : {'F', 'T', 'C', 'V', 'K', 'B', 'N', 'L', 'P'}) {
        // Qt numbers Key_A to Key_Z in a row, as ASCII does its capitals: 'F' - 'A' is 5, and
        // Key_A + 5 is Key_F.
        const int key = Qt::Key_A + (letter - 'A');
        SCOPED_TRACE(std::string("Ctrl+Shift+") + letter);
        EXPECT_EQ(terminalKeyOwner(key, Qt::ControlModifier | Qt::ShiftModifier),
                  KeyOwner::Program);
    }
    // All 26 letters, the nine above among them, so for those nine it is Shift together with Ctrl
    // that makes the key the program's; neither modifier does it alone.
    for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key) {
        SCOPED_TRACE(keyName(Qt::CTRL | Qt::Key(key)));
        EXPECT_EQ(terminalKeyOwner(key, Qt::ControlModifier), KeyOwner::Board);
        EXPECT_EQ(terminalKeyOwner(key, Qt::NoModifier), KeyOwner::Board);
        EXPECT_EQ(terminalKeyOwner(key, Qt::ShiftModifier), KeyOwner::Board);
    }
}

// Each as Qt reports the press: the key it names and the modifiers held.
TEST(ProgramKeys, InTerminalModeEachKeyHasOneOwner) {
    constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
    constexpr Qt::KeyboardModifier kShift = Qt::ShiftModifier;
    constexpr Qt::KeyboardModifier kCtrl = Qt::ControlModifier;
    constexpr Qt::KeyboardModifier kKeypad = Qt::KeypadModifier;
    // Shift decides in some rows and not in others. Page Up is the program's and Shift+Page Up the
    // board's, but Ctrl with Key_Plus or Key_0 is the program's with or without Shift, since on
    // some layouts the character cannot be typed without it.
    const struct {
        const char* what;
        // A plain int, because Qt reports a letter it has no name for by its Unicode number, as in
        // the last row.
        int key;
        Qt::KeyboardModifiers modifiers;
        KeyOwner owner;
    } cases[] = {
        {"F10", Qt::Key_F10, kNone, KeyOwner::Program},
        {"F3", Qt::Key_F3, kNone, KeyOwner::Program},
        {"Shift+F3", Qt::Key_F3, kShift, KeyOwner::Program},
        {"F1", Qt::Key_F1, kNone, KeyOwner::Board},
        {"Ctrl+F3", Qt::Key_F3, kCtrl, KeyOwner::Board},
        {"Page Up", Qt::Key_PageUp, kNone, KeyOwner::Program},
        {"Page Down", Qt::Key_PageDown, kNone, KeyOwner::Program},
        {"the keypad's Page Down", Qt::Key_PageDown, kKeypad, KeyOwner::Program},
        {"Shift+Page Up", Qt::Key_PageUp, kShift, KeyOwner::Board},
        {"Ctrl+Plus as Ctrl+Shift+= on a US layout", Qt::Key_Plus, kCtrl | kShift,
         KeyOwner::Program},
        {"Ctrl+Plus on a German layout", Qt::Key_Plus, kCtrl, KeyOwner::Program},
        {"Ctrl and the keypad's +", Qt::Key_Plus, kCtrl | kKeypad, KeyOwner::Program},
        {"Ctrl+=", Qt::Key_Equal, kCtrl, KeyOwner::Program},
        {"Ctrl+Minus", Qt::Key_Minus, kCtrl, KeyOwner::Program},
        {"Ctrl+_, the control byte 0x1F", Qt::Key_Underscore, kCtrl | kShift, KeyOwner::Board},
        {"Ctrl+0", Qt::Key_0, kCtrl, KeyOwner::Program},
        {"Ctrl+0 as Ctrl+Shift+à on a French layout", Qt::Key_0, kCtrl | kShift, KeyOwner::Program},
        {"Ctrl+) as Ctrl+Shift+0 on a US layout", Qt::Key_ParenRight, kCtrl | kShift,
         KeyOwner::Board},
        {"Ctrl+2, the control byte 0x00", Qt::Key_2, kCtrl, KeyOwner::Board},
        {"Tab", Qt::Key_Tab, kNone, KeyOwner::Board},
        {"Shift+Tab", Qt::Key_Backtab, kShift, KeyOwner::Board},
        {"Ctrl+Tab", Qt::Key_Tab, kCtrl, KeyOwner::Program},
        {"Ctrl+Shift+Tab, which Qt calls Backtab", Qt::Key_Backtab, kCtrl | kShift,
         KeyOwner::Program},
        {"Up", Qt::Key_Up, kNone, KeyOwner::Board},
        {"Down", Qt::Key_Down, kNone, KeyOwner::Board},
        {"Enter", Qt::Key_Return, kNone, KeyOwner::Board},
        {"Escape", Qt::Key_Escape, kNone, KeyOwner::Board},
        {"Insert", Qt::Key_Insert, kNone, KeyOwner::Board},
        {"Shift+Insert", Qt::Key_Insert, kShift, KeyOwner::Program},
        {"Ctrl+Shift+A, bound to nothing", Qt::Key_A, kCtrl | kShift, KeyOwner::Board},
        {"a Ctrl+Shift letter of another script", 0x0421, kCtrl | kShift, KeyOwner::Board},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(terminalKeyOwner(c.key, c.modifiers), c.owner);
    }
}

} // namespace
