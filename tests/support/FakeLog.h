#pragma once

// A log that only keeps its lines, for testing what the receive path writes.

#include "LogLines.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class FakeLog final : public LogLines {
public:
    void addLine(const QByteArray& bytes) override { lines.append(bytes); }
    void deleteLastLine() override {
        if (lines.isEmpty())
            return;
        lines.removeLast();
    }
    int lineCount() const override { return int(lines.size()); }
    void moveToEnd() override { ++moves; }

    QStringList texts() const {
        QStringList result;
        for (const QByteArray& line : lines)
            result.append(QString::fromLatin1(line));
        return result;
    }

    QList<QByteArray> lines;
    int moves = 0;
};
