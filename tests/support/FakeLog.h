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
        tokens.append(nextToken++);
    }
    void deleteLastLine() override {
        if (lines.isEmpty())
            return;
        lines.removeLast();
        tokens.removeLast();
    }
    int lineCount() const override { return int(lines.size()); }
    void moveToEnd() override { ++moves; }
    quint64 lastLineToken() const override { return tokens.isEmpty() ? 0 : tokens.last(); }

    QStringList texts() const {
        QStringList result;
        for (const QByteArray& line : lines)
            result.append(QString::fromLatin1(line));
        return result;
    }

    QList<QByteArray> lines;
    QList<quint64> tokens;
    quint64 nextToken = 1;
    int moves = 0;
};
