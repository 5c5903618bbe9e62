#pragma once

// QPlainTextEdit as a log, for the reference runs: each operation goes straight to the document,
// as a text edit is used when nothing of ours stands in between.

#include "LogLines.h"

#include <QList>
#include <QPlainTextEdit>
#include <QTextBlock>

class PlainTextLines final : public LogLines {
public:
    explicit PlainTextLines(QPlainTextEdit& edit) : edit_(edit) {}
    void addLine(const QByteArray& bytes) override {
        const QString text = QString::fromLocal8Bit(bytes);
        // appendPlainText() fills a document that holds one empty line instead of adding one.
        if (!tokens_.isEmpty() && edit_.document()->isEmpty()) {
            QTextCursor cursor(edit_.document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertBlock();
            cursor.insertText(text);
        } else {
            edit_.appendPlainText(text);
        }
        tokens_.append(nextToken_++);
    }
    void deleteLastLine() override {
        if (tokens_.isEmpty())
            return;
        tokens_.removeLast();
        QTextCursor cursor(edit_.document()->lastBlock());
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.removeSelectedText();
        if (tokens_.isEmpty())
            edit_.document()->clear();
    }
    int lineCount() const override { return int(tokens_.size()); }
    void moveToEnd() override {
        edit_.moveCursor(QTextCursor::End);
        edit_.ensureCursorVisible();
    }
    quint64 lastLineToken() const override { return tokens_.isEmpty() ? 0 : tokens_.last(); }

private:
    QPlainTextEdit& edit_;
    QList<quint64> tokens_;
    quint64 nextToken_ = 1;
};
