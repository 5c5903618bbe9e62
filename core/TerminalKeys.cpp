#include "TerminalKeys.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr char kEsc = '\x1b';

// A key that sends a VT sequence: ESC [ number ; modifiers final once modified, and unmodified
// ESC [ final for the cursor keys (number 1), ESC [ number ~ for the editing and upper function
// keys, ESC O final for F1 to F4.
struct SequenceKey {
    int key;
    int number;
    char final;
    bool ss3WhenPlain;
};

constexpr SequenceKey kSequenceKeys[] = {
    {Qt::Key_Up, 1, 'A', false},     {Qt::Key_Down, 1, 'B', false},
    {Qt::Key_Right, 1, 'C', false},  {Qt::Key_Left, 1, 'D', false},
    {Qt::Key_Home, 1, 'H', false},   {Qt::Key_End, 1, 'F', false},
    {Qt::Key_Insert, 2, '~', false}, {Qt::Key_Delete, 3, '~', false},
    {Qt::Key_PageUp, 5, '~', false}, {Qt::Key_PageDown, 6, '~', false},
    {Qt::Key_F1, 1, 'P', true},      {Qt::Key_F2, 1, 'Q', true},
    {Qt::Key_F3, 1, 'R', true},      {Qt::Key_F4, 1, 'S', true},
    {Qt::Key_F5, 15, '~', false},    {Qt::Key_F6, 17, '~', false},
    {Qt::Key_F7, 18, '~', false},    {Qt::Key_F8, 19, '~', false},
    {Qt::Key_F9, 20, '~', false},    {Qt::Key_F10, 21, '~', false},
    {Qt::Key_F11, 23, '~', false},   {Qt::Key_F12, 24, '~', false},
};

// The control byte of Ctrl with a key, as xterm's table gives it: the letters and the five signs
// around them, Space, and the digits 2 to 8 standing for the signs they share a key with on old
// terminals.
struct ControlKey {
    int key;
    char byte;
};

constexpr ControlKey kControlKeys[] = {
    {Qt::Key_At, 0x00},       {Qt::Key_Space, 0x00},
    {Qt::Key_2, 0x00},        {Qt::Key_BracketLeft, 0x1b},
    {Qt::Key_3, 0x1b},        {Qt::Key_Backslash, 0x1c},
    {Qt::Key_4, 0x1c},        {Qt::Key_BracketRight, 0x1d},
    {Qt::Key_5, 0x1d},        {Qt::Key_AsciiCircum, 0x1e},
    {Qt::Key_6, 0x1e},        {Qt::Key_Underscore, 0x1f},
    {Qt::Key_Slash, 0x1f},    {Qt::Key_7, 0x1f},
    {Qt::Key_Question, 0x7f}, {Qt::Key_8, 0x7f},
};

// xterm's modifier number: 1, plus 1 for Shift, 2 for Alt, 4 for Ctrl.
int modifierNumber(Qt::KeyboardModifiers modifiers) {
    return 1 + (modifiers & Qt::ShiftModifier ? 1 : 0) + (modifiers & Qt::AltModifier ? 2 : 0) +
           (modifiers & Qt::ControlModifier ? 4 : 0);
}

QByteArray sequenceBytes(const SequenceKey& sequence, Qt::KeyboardModifiers modifiers) {
    const int number = modifierNumber(modifiers);
    if (number > 1)
        return kEsc + QByteArray("[") + QByteArray::number(sequence.number) + ';' +
               QByteArray::number(number) + sequence.final;
    if (sequence.ss3WhenPlain)
        return kEsc + QByteArray("O") + sequence.final;
    if (sequence.final == '~')
        return kEsc + QByteArray("[") + QByteArray::number(sequence.number) + '~';
    return kEsc + QByteArray("[") + sequence.final;
}

const SequenceKey* sequenceKeyOf(int key) {
    const auto found = std::find_if(std::begin(kSequenceKeys), std::end(kSequenceKeys),
                                    [key](const SequenceKey& entry) { return entry.key == key; });
    return found == std::end(kSequenceKeys) ? nullptr : found;
}

// The control byte of Ctrl with `key`, or -1 when it has none.
int controlByteOf(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    for (const ControlKey& entry : kControlKeys)
        if (entry.key == key)
            return entry.byte;
    return -1;
}

// Text with no control character in it, which a key types rather than commands.
bool isTypedText(const QString& text) {
    return !text.isEmpty() && std::none_of(text.cbegin(), text.cend(), isControlCharacter);
}

// The keys whose bytes do not depend on the modifiers but for Alt's ESC: Enter, Backspace, Tab,
// Shift+Tab, Escape. Empty for the other keys.
QByteArray plainKeyBytes(const KeyPress& press, LineEnd end) {
    switch (press.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return lineEndBytes(enterLineEnd(end));
    case Qt::Key_Backspace:
        return QByteArray(1, press.modifiers & Qt::ControlModifier ? '\x08' : '\x7f');
    case Qt::Key_Tab:
        return QByteArray(1, '\t');
    case Qt::Key_Backtab:
        return kEsc + QByteArray("[Z");
    case Qt::Key_Escape:
        return QByteArray(1, kEsc);
    default:
        return QByteArray();
    }
}

// Whether the key brought a character with Ctrl and Alt held, as AltGr does where Qt reports it as
// both.
bool typedWithAltGr(const KeyPress& press) {
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::AltModifier;
    return (press.modifiers & both) == both && isTypedText(press.text);
}

// What a key that brings text or a control byte sends, Alt's ESC left out.
QByteArray characterBytes(const KeyPress& press) {
    if (typedWithAltGr(press))
        return encodeLine(press.text, LineEnd::None);
    if (press.modifiers & Qt::ControlModifier) {
        const int control = controlByteOf(press.key);
        if (control >= 0)
            return QByteArray(1, char(control));
        // The control byte the platform made of a letter Qt names in another script.
        if (press.text.size() == 1 && isControlCharacter(press.text.front()))
            return encodeLine(press.text, LineEnd::None);
    }
    if (isTypedText(press.text))
        return encodeLine(press.text, LineEnd::None);
    return QByteArray();
}

} // namespace

bool isControlCharacter(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f);
}

LineEnd enterLineEnd(LineEnd chosen) {
    return chosen == LineEnd::None ? LineEnd::CR : chosen;
}

QByteArray terminalKeyBytes(const KeyPress& press, LineEnd end) {
    if (const SequenceKey* sequence = sequenceKeyOf(press.key))
        return sequenceBytes(*sequence, press.modifiers);
    QByteArray bytes = plainKeyBytes(press, end);
    if (bytes.isEmpty())
        bytes = characterBytes(press);
    if (!bytes.isEmpty() && (press.modifiers & Qt::AltModifier) && !typedWithAltGr(press))
        bytes.prepend(kEsc);
    return bytes;
}
