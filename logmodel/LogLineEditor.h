#pragma once

// The line a board is still writing, edited as a terminal edits its current line, for a board
// that runs a command line: a shell redraws its line at every key (CR, the prompt, the text, erase
// to the end) and wipes its prompt before it prints a trace line.
//
// Printable characters are written at the cursor, overwriting; a character is a UTF-8 sequence,
// as the log decodes a line (LogText.h), and bytes that form no character are a character each.
// CR goes to the line's start, backspace (0x08) back one character, BEL does nothing. Of the
// terminal sequences (read with LogEscapes::sequenceAt, the log's one rule of where they end):
//   ESC [ K, 0K, 1K, 2K   erase to the end, to the start (the cursor's cell too), the whole line
//   ESC [ J, 0J, 1J       erase to the end, to the start, of this line: lines ended never change
//   ESC [ n C, D, G       the cursor n right, n left, to column n (from 1)
//   ESC [ n P, n @        delete n characters at the cursor, insert n blanks there
//   ESC 7, ESC 8          save and restore the cursor's column, as ESC [ s and ESC [ u do
// Every other sequence, a screen clear (ESC [ 2J) among them, does nothing here and stays in the
// line, hidden as the log hides it. Renditions (colours) stay where they were written: before the
// character written after them. The renditions of characters erased or overwritten are kept
// before the characters after them, so that a colour reset the board wrote goes on resetting;
// those that a later one in the same place makes void are dropped, so a shell's redraws do not
// pile them up. Other control bytes are characters, shown as the log shows them.
//
// The line holds at most kMaxCharacters characters, however many bytes the board wrote to edit
// it, and takes at most kMaxReceived bytes: receive() takes no more once the line is full, and
// the line goes on as a new one, as the log's cap ends a line.
//
// Cost: each byte is read once. A line the board has not edited (nearly every trace line) is kept
// as the bytes it came as and only counted, about a nanosecond a byte; its first edit reads those
// bytes once more into characters. Then a character costs a few stores, a cursor move nothing
// more, an erase, delete or insert the characters it moves, and shown() writes out the line from
// its first character changed since the last call: a redraw that writes what the line shows
// already changes nothing, and a line that grows is not copied again.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <vector>

class LogLineEditor {
public:
    static constexpr int kMaxCharacters = 1023;
    static constexpr qsizetype kMaxReceived = 64 * 1024;

    // Takes bytes the board wrote on this line (no line end: that ends the line). Returns how
    // many it took: all, unless the line became full, and then the others belong to the next line.
    qsizetype receive(QByteArrayView bytes);
    // Whether the line takes no more bytes.
    bool full() const { return full_; }

    // The line's bytes as it shows, to be stored as the log stores a line: its characters with the
    // sequences written before them, then those written since the last character and a sequence or
    // character not yet whole. Valid until the next call of receive() or clear().
    QByteArrayView shown();
    // The cursor's column, counted in characters from 0; it may stand beyond the line's end.
    int cursor() const { return cursor_; }
    // The characters the line shows.
    int characters() const { return straight_ ? straightCharacters_ : int(cells_.size()); }

    // Starts a new line: empty, with the cursor at its start. What the last line took of memory
    // is kept for the next.
    void clear();

private:
    // One character and, when the board wrote sequences before it, the index of those in
    // prefixes_ (-1 for none). The bytes of one UTF-8 character fit in place.
    struct Cell {
        qint32 prefix = -1;
        quint8 size = 0;
        char bytes[4] = {};
    };
    // Sequences written before a character: those that do nothing, then renditions.
    struct Prefix {
        QByteArray inert;
        QByteArray style;
    };
    enum class Held : quint8 { Nothing, Character, Sequence };

    static Cell blankCell();

    qsizetype edit(QByteArrayView bytes, qsizetype at);
    qsizetype receiveStraight(QByteArrayView bytes);
    qsizetype straightEnd(QByteArrayView bytes, qsizetype at);
    void becomeEditable();
    static qsizetype characterEnd(QByteArrayView bytes, qsizetype at);
    qsizetype step(QByteArrayView bytes, qsizetype at);
    qsizetype writeAscii(QByteArrayView bytes, qsizetype at);
    qsizetype appendAscii(QByteArrayView bytes, qsizetype at);
    qsizetype takeCharacter(QByteArrayView bytes, qsizetype at);
    qsizetype takeSequence(QByteArrayView bytes, qsizetype at);
    qsizetype resumeHeld(QByteArrayView bytes);
    qsizetype resumeCharacter(QByteArrayView bytes);
    qsizetype resumeSequence(QByteArrayView bytes);
    bool write(QByteArrayView character);
    void placePending(Cell& cell);
    bool sameCell(const Cell& before, const Prefix& prefixBefore, const Cell& after) const;
    void act(QByteArrayView sequence, bool style);
    bool editBy(QByteArrayView sequence);
    bool editLine(char final, int n);
    void moveTo(int column);
    void eraseToEnd();
    void eraseToStart();
    void eraseLine();
    void deleteAtCursor(int n);
    void insertAtCursor(int n);
    QByteArray stylesOf(qsizetype from, qsizetype to) const;
    void putStylesBefore(qsizetype cell, const QByteArray& styles);
    qsizetype prefixLength(const Cell& cell) const;
    void changed(qsizetype cell) { dirtyFrom_ = qMin(dirtyFrom_, cell); }

    // Whether the line is still the bytes it was written as (see receiveStraight), and their
    // characters then.
    bool straight_ = true;
    int straightCharacters_ = 0;
    std::vector<Cell> cells_;
    std::vector<Prefix> prefixes_;
    QByteArray pendingInert_; // sequences since the last character written that do nothing here
    QByteArray pendingStyle_; // renditions since then
    QByteArray held_;         // a character or sequence not yet whole
    Held heldKind_ = Held::Nothing;
    quint8 heldWithin_ = 0; // for a sequence, where its reading stands (LogEscapeState::Within)
    int cursor_ = 0;
    int saved_ = 0;
    qsizetype received_ = 0;
    bool full_ = false;

    // What shown() wrote, and where each character's bytes start in it.
    QByteArray out_;
    std::vector<qint32> offsets_{0};
    qsizetype dirtyFrom_ = 0;
};
