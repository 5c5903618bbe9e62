#pragma once

// The program's own keys, one table for every way of sending. In terminal mode the keys pressed in
// the send field go to the board, as in a terminal; the keys of this table that reach every mode
// stay the program's there. They are Ctrl+Shift keys, as in terminals on Linux, but for the few a
// board's shell can do without (F3, F10, Page Up, Page Down, the text size keys, Shift+Insert).
// Plain Ctrl keys are the board's in terminal mode: Ctrl+C stops the board's command.
//
//     // the send field's key handler, in terminal mode
//     if (terminalKeyOwner(event->key(), event->modifiers()) == KeyOwner::Board)
//         sender->write(terminalKeyBytes({event->key(), event->modifiers(), event->text()}, end));
//
// The table holds each key once (a test says so, and that the window binds no key it lacks).

#include <QKeyCombination>

enum class ProgramAction {
    OpenMenuBar,
    Find,
    FindNext,
    FindPrevious,
    TerminalMode,
    Copy,
    Paste,
    LogClear,
    Reset,
    SayNewestLine,
    FilterPane,
    PlotPane,
    NextControl,
    PreviousControl,
    OlderLine,
    NewerLine,
    PageLogUp,
    PageLogDown,
    LargerText,
    SmallerText,
    NormalTextSize,
};

// Where a key of the table is the program's.
enum class KeyReach {
    EveryMode,       // wherever the focus is, in terminal mode too
    OutsideTerminal, // in Text and Hex; in terminal mode the send field's key goes to the board
};

// Who answers a key today.
enum class KeyLive {
    Window,    // a shortcut of the window, wherever the focus is in it
    SendField, // the send field's own key
    Later,     // comes with the terminal mode, or the panes after it
};

struct ProgramKey {
    QKeyCombination key;
    ProgramAction action;
    KeyReach reach;
    KeyLive live;
};

inline constexpr ProgramKey kProgramKeys[] = {
    {Qt::Key_F10, ProgramAction::OpenMenuBar, KeyReach::EveryMode, KeyLive::Window},
    {Qt::CTRL | Qt::Key_F, ProgramAction::Find, KeyReach::OutsideTerminal, KeyLive::Window},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_F, ProgramAction::Find, KeyReach::EveryMode, KeyLive::Later},
    {Qt::Key_F3, ProgramAction::FindNext, KeyReach::EveryMode, KeyLive::Window},
    {Qt::SHIFT | Qt::Key_F3, ProgramAction::FindPrevious, KeyReach::EveryMode, KeyLive::Window},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_T, ProgramAction::TerminalMode, KeyReach::EveryMode,
     KeyLive::Later},
    {Qt::CTRL | Qt::Key_C, ProgramAction::Copy, KeyReach::OutsideTerminal, KeyLive::SendField},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_C, ProgramAction::Copy, KeyReach::EveryMode, KeyLive::Later},
    {Qt::CTRL | Qt::Key_V, ProgramAction::Paste, KeyReach::OutsideTerminal, KeyLive::SendField},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_V, ProgramAction::Paste, KeyReach::EveryMode, KeyLive::Later},
    // The paste key of terminals on Linux.
    {Qt::SHIFT | Qt::Key_Insert, ProgramAction::Paste, KeyReach::EveryMode, KeyLive::SendField},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_K, ProgramAction::LogClear, KeyReach::EveryMode,
     KeyLive::Later},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_B, ProgramAction::Reset, KeyReach::EveryMode, KeyLive::Window},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_N, ProgramAction::SayNewestLine, KeyReach::EveryMode,
     KeyLive::Window},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_L, ProgramAction::FilterPane, KeyReach::EveryMode,
     KeyLive::Later},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_P, ProgramAction::PlotPane, KeyReach::EveryMode,
     KeyLive::Later},
    // A shell completes on Tab, so in terminal mode Ctrl+Tab leaves the field.
    {Qt::Key_Tab, ProgramAction::NextControl, KeyReach::OutsideTerminal, KeyLive::SendField},
    {Qt::SHIFT | Qt::Key_Tab, ProgramAction::PreviousControl, KeyReach::OutsideTerminal,
     KeyLive::SendField},
    {Qt::CTRL | Qt::Key_Tab, ProgramAction::NextControl, KeyReach::EveryMode, KeyLive::Later},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, ProgramAction::PreviousControl, KeyReach::EveryMode,
     KeyLive::Later},
    // In terminal mode Up and Down walk the board's own history.
    {Qt::Key_Up, ProgramAction::OlderLine, KeyReach::OutsideTerminal, KeyLive::SendField},
    {Qt::Key_Down, ProgramAction::NewerLine, KeyReach::OutsideTerminal, KeyLive::SendField},
    {Qt::Key_PageUp, ProgramAction::PageLogUp, KeyReach::EveryMode, KeyLive::SendField},
    {Qt::Key_PageDown, ProgramAction::PageLogDown, KeyReach::EveryMode, KeyLive::SendField},
    {Qt::CTRL | Qt::Key_Plus, ProgramAction::LargerText, KeyReach::EveryMode, KeyLive::Window},
    // Ctrl+Plus without Shift on most layouts.
    {Qt::CTRL | Qt::Key_Equal, ProgramAction::LargerText, KeyReach::EveryMode, KeyLive::Window},
    {Qt::CTRL | Qt::Key_Minus, ProgramAction::SmallerText, KeyReach::EveryMode, KeyLive::Window},
    {Qt::CTRL | Qt::Key_0, ProgramAction::NormalTextSize, KeyReach::EveryMode, KeyLive::Window},
};

// A key press as the table spells it: the keypad's own modifier left out (keypad + is +), Shift
// left out of every key that types a character other than a letter (Ctrl+Plus is Ctrl+Shift+=
// on a US layout, Ctrl+0 Ctrl+Shift+à on a French one), and Shift+Tab, which Qt calls Backtab,
// as Shift+Tab.
QKeyCombination programKeyOf(int key, Qt::KeyboardModifiers modifiers);

enum class KeyOwner { Program, Board };

// Whose a key pressed in the send field in terminal mode is: the program's when the table has it
// for every mode, else the board's (a key that sends nothing included).
KeyOwner terminalKeyOwner(int key, Qt::KeyboardModifiers modifiers);
