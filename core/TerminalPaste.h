#pragma once

// A paste in terminal mode: its text goes to the board as if typed, each line end as the one
// Enter sends (TerminalKeys.h), and no line end after a last line the paste left open, as typing
// it would leave the board's line open.
//
// Only what can be typed as text goes: control characters other than Tab and the line ends are
// left out (ESC, Ctrl+C, DEL, and the 8-bit controls U+0080 to U+009F), as xterm leaves them out of
// a paste unless told otherwise, so a text copied from a page cannot slip a command or an escape
// sequence to the board.
//
//     TerminalPaste paste(clipboardText);
//     if (paste.lineCount() > 1 && !askFirst(paste.lineCount())) return;
//     sender->write(paste.onTheWire(row->lineEnd()));

#include "LineEncoding.h"

#include <QByteArray>
#include <QString>

class TerminalPaste {
public:
    explicit TerminalPaste(const QString& text);

    // The lines pasted, a last line with no line end counted.
    qsizetype lineCount() const { return lines_.lineCount(); }
    QByteArray onTheWire(LineEnd end) const;

private:
    PastedText lines_;
    bool lastLineOpen_ = false;
};
