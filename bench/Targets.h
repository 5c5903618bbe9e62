#pragma once

// What a benchmark row drives: the real window with its log, or the reference, a plain
// QPlainTextEdit fed by the same receive path (the serial component, the 64-byte reads, the line
// assembler) and batched per tick as well.

#include <QByteArray>
#include <QtGlobal>

#include <memory>

class ByteSource;
class QAbstractScrollArea;

class BenchTarget {
public:
    virtual ~BenchTarget() = default;
    // A target that makes its own bytes starts making them and returns their source; the others
    // return nullptr and are fed through the pseudo-terminal.
    virtual ByteSource* startFeeding(int lineLength, qint64 rate, double seconds, bool coloured) {
        Q_UNUSED(lineLength);
        Q_UNUSED(rate);
        Q_UNUSED(seconds);
        Q_UNUSED(coloured);
        return nullptr;
    }
    // Adds `lines` copies of `line` through the view's own add-line operation.
    virtual void prefill(qint64 lines, const QByteArray& line) = 0;
    // Opens the board's port and starts the ticks.
    virtual void start() = 0;
    // Bytes waiting in the port's input queue.
    virtual qint32 waiting() = 0;
    // A received line is not ended yet.
    virtual bool lineOpen() = 0;
    virtual int lineCount() = 0;
    virtual QByteArray line(int index) = 0;
    // The log's widget, and the log's own "move to the end" done at once.
    virtual QAbstractScrollArea* logArea() = 0;
    virtual void followEnd() = 0;
};

// Narrows the log so that every line wraps anew and repaints it, with the view at the end (moved
// there again, as the receive path does) or scrolled to the middle; returns the milliseconds that
// took and sets *atEnd when the view is at the end afterwards.
double rewrapMs(BenchTarget& target, bool fromEnd, bool* atEnd);

// `kind` is "window", "plain" (both fed through the pseudo-terminal), "view" or "viewplain" (the
// log view or QPlainTextEdit alone, fed in process through the same line assembler per tick, at
// rates no pseudo-terminal read loop reaches).
std::unique_ptr<BenchTarget> makeTarget(const QString& kind);
