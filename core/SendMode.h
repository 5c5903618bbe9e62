#pragma once

// How the send field's text goes to the board, as the send row offers it: as a line of text with
// the chosen line end, or as the bytes its hex pairs spell and nothing after them. The choice
// lives for the run; it is not saved.

#include <QString>

enum class SendMode { Text = 0, Hex = 1 };

// How many modes the row offers, in the order of the enum.
constexpr int kSendModes = 2;

// The drop-down's text of each mode: "Text", "Hex".
inline QString sendModeName(SendMode mode) {
    return mode == SendMode::Hex ? QStringLiteral("Hex") : QStringLiteral("Text");
}
