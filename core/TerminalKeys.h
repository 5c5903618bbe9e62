#pragma once

// What a key pressed in terminal mode sends to the board: the bytes a terminal on Linux sends for
// it in its normal modes (xterm's, which the usual desktop terminals share), so a board's shell
// reads it as it reads them.
//
//     terminalKeyBytes({Qt::Key_C, Qt::ControlModifier, "\x03"}, LineEnd::CRLF) // "\x03"
//     terminalKeyBytes({Qt::Key_Left, Qt::ControlModifier, ""}, LineEnd::CRLF)    // "\e[1;5D"
//     terminalKeyBytes({Qt::Key_Return, {}, "\r"}, LineEnd::LF)                    // "\n"
//
// - Text is sent in the locale's character set, as the send row sends a line.
// - Enter is the chosen line end; Backspace DEL (Ctrl+Backspace BS); Tab, Escape as themselves;
//   Shift+Tab ESC [ Z.
// - The arrows, Home, End, Insert, Delete, Page Up, Page Down and F1 to F12 are their VT
//   sequences; with Shift, Alt or Ctrl they carry xterm's modifier number (ESC [ 1 ; 5 D).
// - Ctrl with a letter, or with @ [ \ ] ^ _ / ? and Space, or a digit from 2 to 8, is its control
//   byte (Ctrl+C 0x03, Ctrl+@ and Ctrl+Space 0x00, Ctrl+[ 0x1B).
// - Alt sends ESC before what the key sends without it (Alt+b is ESC b), as terminals' "meta
//   sends escape" does.
// - A character typed with AltGr is text: Qt reports AltGr as Ctrl+Alt on some systems, and a key
//   that brings a character with both held is taken as typed.
// - A key that sends nothing (Shift alone, Caps Lock, a media key) gives no bytes.
//
// Which keys stay the program's is ProgramKeys.h's to say; this file gives the bytes of any key.

#include "LineEncoding.h"

#include <QByteArray>
#include <QString>

// A key press as Qt reports it: QKeyEvent's key(), modifiers() and text().
struct KeyPress {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// The line end Enter sends for the chosen one: the same, but for None (a line sent alone in the
// send row), which is CR here, the line end of a terminal's Enter, so Enter always reaches the
// board.
LineEnd enterLineEnd(LineEnd chosen);

// Whether `c` is a control character rather than text: C0 (below U+0020), DEL, or C1 (U+0080 to
// U+009F, which 8-bit terminals read as CSI and its kin).
bool isControlCharacter(QChar c);

// The bytes a terminal sends for `press`; empty for a key that sends nothing.
QByteArray terminalKeyBytes(const KeyPress& press, LineEnd end);
