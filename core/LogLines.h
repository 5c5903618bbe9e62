#pragma once

// What the receive line assembler needs of the log: the log's own operations. Whoever else adds a
// line or clears the log tells the assembler (LineAssembler::lineNoLongerLast), so the assembler
// replaces the last line only while it is still the one it added.

#include <QByteArray>

class LogLines {
public:
    virtual ~LogLines() = default;
    virtual void addLine(const QByteArray& bytes) = 0;
    virtual void deleteLastLine() = 0;
    virtual int lineCount() const = 0;
    virtual void moveToEnd() = 0;
};
