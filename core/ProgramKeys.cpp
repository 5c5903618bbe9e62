/*
 * Rewrites a key press as kProgramKeys spells it, then searches that table for its owner in
 * terminal mode.
 */
#include "ProgramKeys.h"

namespace {

bool isLetter(int key) {
    return key >= Qt::Key_A && key <= Qt::Key_Z;
}

// The keys that type a character: Qt numbers them by the character, the rest from 0x01000000.
bool typesCharacter(int key) {
    return key >= Qt::Key_Space && key < Qt::Key_Escape;
}

} // namespace

QKeyCombination programKeyOf(int key, Qt::KeyboardModifiers modifiers) {
    modifiers &= ~Qt::KeypadModifier;
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        modifiers |= Qt::ShiftModifier;
    } else if (typesCharacter(key) && !isLetter(key)) {
        // Ctrl+Shift+= becomes Ctrl+=, which the table holds; letters keep Shift because Ctrl+C
        // and Ctrl+Shift+C are separate entries.
        modifiers &= ~Qt::ShiftModifier;
    }
    return QKeyCombination(modifiers, Qt::Key(key));
}

KeyOwner terminalKeyOwner(int key, Qt::KeyboardModifiers modifiers) {
    const QKeyCombination pressed = programKeyOf(key, modifiers);
    for (const ProgramKey& entry : kProgramKeys)
        if (entry.key == pressed && entry.reach == KeyReach::EveryMode)
            return KeyOwner::Program;
    // A key listed only as OutsideTerminal, such as Ctrl+C, also ends here.
    return KeyOwner::Board;
}
