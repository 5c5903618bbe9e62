#pragma once

// A log that only keeps its lines, for testing what the receive path writes.

#include "LogLines.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class FakeLog final : public LogLines {
public:
    void addLine(const QByteArray& bytes) override {
        lines.append(bytes);
        arrivals.append(kNotReceived);
    }
    void addReceivedLine(const QByteArray& bytes, qint64 arrivalMs) override {
        lines.append(bytes);
        arrivals.append(arrivalMs);
    }
    void deleteLastLine() override {
        if (lines.isEmpty())
            return;
        lines.removeLast();
        if (!arrivals.isEmpty()) // a test may have cleared `lines` alone
            arrivals.removeLast();
    }
    void lastLineCut() override { cutLines.append(int(lines.size()) - 1); }
    int lineCount() const override { return int(lines.size()); }
    void moveToEnd() override { ++moves; }

    QStringList texts() const {
        QStringList result;
        for (const QByteArray& line : lines)
            result.append(QString::fromLatin1(line));
        return result;
    }

    QList<QByteArray> lines;
    QList<qint64> arrivals; // kNotReceived for the lines added by addLine
    QList<int> cutLines;    // the last line's index at each lastLineCut
    int moves = 0;
};
