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

// The most UTF-16 units a paste leaves in the send field: a line field lays out its whole text at
// every key, and at this length a key still costs it about a millisecond (at 2 MiB, half a
// second). It is four times the longest line the log keeps, so any line a board printed fits.
constexpr qsizetype kFieldTextLimit = 4096;

// Whether pasting `text` over `selected` units of the field's `fieldLength` leaves one line in the
// field, within kFieldTextLimit; a line end at the very end does not count. Looks at no more than
// kFieldTextLimit + 2 units of it.
bool pasteFitsField(QStringView text, qsizetype fieldLength, qsizetype selected);

// A pasted text in the locale's character set, in lines split at CR+LF, LF or CR, in order. A line
// end at the very end adds no empty line after it ("a\nb\n" is two lines); empty lines within
// are kept. The text is one buffer read from end to end, never a string per line, so a paste of a
// million lines costs a few milliseconds.
class PastedText {
public:
    PastedText() = default;
    explicit PastedText(const QString& text);

    qsizetype lineCount() const { return lines_; }
    // UTF-16 units of the text as pasted, a line end at its very end left out.
    qsizetype units() const { return units_; }
    // What goes to the board: each line in the locale's character set followed by `end`.
    QByteArray onTheWire(LineEnd end) const;
    // The line that starts at byte `*at` of the text (0 for the first), whose start must be before
    // atEnd(); moves `*at` to the start of the line after it.
    QByteArrayView lineAt(qsizetype* at) const;
    bool atEnd(qsizetype at) const { return at >= bytes_.size(); }

private:
    QByteArray bytes_; // its line ends as pasted
    bool hasCr_ = false;
    qsizetype lines_ = 0;
    qsizetype units_ = 0;
};
