#pragma once

// What a line typed or pasted for the board becomes on the wire: its text in the locale's 8-bit
// character set (the one the log decodes received bytes with, so what the board echoes reads back
// as typed; UTF-8 on a usual Linux desktop), then the chosen line end.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The line end sent after each line, in the order the send row offers them: CR+LF first, as the
// boards' own terminals send.
enum class LineEnd { CRLF = 0, LF = 1, CR = 2, None = 3 };

// The drop-down's text of each line end: "CR+LF", "LF", "CR", "None".
QString lineEndName(LineEnd end);

// The bytes of the line end: "\r\n", "\n", "\r", or none.
QByteArray lineEndBytes(LineEnd end);

// `text` in the locale's character set followed by the line end. An empty text gives the line end
// alone, which wakes a board's prompt.
QByteArray encodeLine(const QString& text, LineEnd end);

// The lines of a pasted text, split at CR+LF, LF or CR, in order. A line end at the very end adds
// no empty line after it ("a\nb\n" is two lines); empty lines within are kept.
QStringList linesOfPaste(const QString& text);
