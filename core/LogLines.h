#pragma once

// What the receive line assembler needs of the log: the log's own operations. Whoever else adds a
// line or clears the log tells the assembler (LineAssembler::lineNoLongerLast), so the assembler
// replaces the last line only while it is still the one it added.

#include <QByteArray>
#include <QtGlobal>

#include <limits>

class LogLines {
public:
    // An arrival time for lines nobody received: the program's own.
    static constexpr qint64 kNotReceived = std::numeric_limits<qint64>::min();

    virtual ~LogLines() = default;
    // Adds a line the program writes itself.
    virtual void addLine(const QByteArray& bytes) = 0;
    // Adds a received line whose first byte arrived at `arrivalMs`, local wall-clock milliseconds
    // since 1970-01-01 00:00 local time.
    virtual void addReceivedLine(const QByteArray& bytes, qint64 arrivalMs) = 0;
    virtual void deleteLastLine() = 0;
    // The length cap ended the last line: what the board sends next carries on from it.
    virtual void lastLineCut() = 0;
    virtual int lineCount() const = 0;
    virtual void moveToEnd() = 0;
};
