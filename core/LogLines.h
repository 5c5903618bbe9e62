#pragma once

// What the receive line assembler needs of the log: the log's own operations plus a name for its
// last line, so the assembler replaces a line only while it is still the one it added.

#include <QByteArray>
#include <QtGlobal>

class LogLines {
public:
    virtual ~LogLines() = default;
    virtual void addLine(const QByteArray& bytes) = 0;
    virtual void deleteLastLine() = 0;
    virtual int lineCount() const = 0;
    virtual void moveToEnd() = 0;
    // Changes whenever a line is added; 0 for an empty log.
    virtual quint64 lastLineToken() const = 0;
};
