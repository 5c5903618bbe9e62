#pragma once

// The receive line assembler: turns received bytes into lines of the log, showing a line while it
// is still arriving. Lines end at LF, at CR, or at CR followed by LF, as the mode says; zero bytes
// and the other line-end byte are never shown; a line holds at most 1023 bytes, and a full line
// ends on the last character boundary of the locale's character set, so no character is split.
// A line the cap ended is already over when its own line end arrives: that line end adds no
// empty line the board never sent.
//
// The log is told what it shows once per flush() rather than once per byte: the state the log
// reaches is the same, but a line that grows by a thousand bytes in one tick is copied once, not a
// thousand times.

#include "LogLines.h"

#include <QtGlobal>

enum class LineMode { LF = 0, CR = 1, CRLF = 2 };

class LineAssembler {
public:
    static constexpr qint32 kMaxLine = 1023;

    explicit LineAssembler(LogLines& log) : log_(log) {}

    // Takes one received byte under the given mode.
    void Receive(quint8 b, LineMode mode);

    // When the bytes handed to Receive from now on arrived: local wall-clock milliseconds (see
    // LogLines::addReceivedLine). A line is stamped with the time of its first byte, or of the
    // byte that ended it when it is empty; until this is called, lines go unstamped.
    void setArrivalTime(qint64 localMs) { arrival_ = localMs; }

    // Shows the current line in the log: Flag true ends the line, false shows it as still arriving.
    void AddMemo(bool Flag);

    // The bytes stopped coming (the board went): ends the line being collected where it stands,
    // as the log shows it, and adds no empty line when there is none. Whatever arrives next starts
    // a line of its own, with nothing left of this one: no line end pending, no arrival noted.
    // Calling it again changes nothing.
    void endArrivingLine();

    // Brings the log up to date with the line being collected. Call before anyone else adds a line
    // and at the end of every batch of received bytes.
    void flush();

    // Tells the assembler that the log's last line no longer shows the current line: someone else
    // added a line after it, or the log was cleared. The next byte then adds the line so far as a
    // new line instead of replacing the log's last one, so nobody else's line is ever deleted.
    // Call right after adding a line of one's own (flush() first, as for any such line) or
    // clearing the log. Leaves the line being collected and the log unchanged.
    void lineNoLongerLast();

    // The assembler's state, named as the window's fields.
    qint32 FPs = 0;          // bytes of the current line the log shows (or will at the flush)
    qint32 FPe = 0;          // bytes of the current line collected in RecvBuf
    char RecvBuf[1025] = {}; // the current line, zero-terminated when shown
    char LastCode = 0;       // the byte noted last: an unshown control byte or the last appended

private:
    void append(quint8 b);
    void endLine();
    void endFullLine();
    void showLine();
    void noteLineStart();

    LogLines& log_;
    bool stale_ = false;        // the log does not show RecvBuf[0..FPs) yet
    bool ownsLastLine_ = false; // the log's last line is the one showing the current line
    bool capEnded_ = false;     // the cap ended the last line and no byte was collected since
    qint64 arrival_ = LogLines::kNotReceived;     // of the bytes being received
    qint64 lineArrival_ = LogLines::kNotReceived; // of the current line's first byte
};
