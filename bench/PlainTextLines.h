#pragma once

// QPlainTextEdit as a log, for the reference runs: each operation goes straight to the document,
// as a text edit is used when nothing of ours stands in between.

#include "LogLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>

class PlainTextLines final : public LogLines {
public:
    explicit PlainTextLines(QPlainTextEdit& edit) : edit_(edit) {}
    void addLine(const QByteArray& bytes) override {
        const QString text = QString::fromLocal8Bit(bytes);
        // appendPlainText() fills a document that holds one empty line instead of adding one.
        if (lines_ > 0 && edit_.document()->isEmpty()) {
            QTextCursor cursor(edit_.document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertBlock();
            cursor.insertText(text);
        } else {
            edit_.appendPlainText(text);
        }
        ++lines_;
    }
    // The reference has no arrival times to keep.
    void addReceivedLine(const QByteArray& bytes, qint64) override { addLine(bytes); }
    void deleteLastLine() override {
        if (lines_ == 0)
            return;
        --lines_;
        QTextCursor cursor(edit_.document()->lastBlock());
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.removeSelectedText();
        if (lines_ == 0)
            edit_.document()->clear();
    }
    // A text edit shows every byte; a line the cap cut is like any other.
    void lastLineCut() override {}
    int lineCount() const override { return lines_; }
    void moveToEnd() override {
        edit_.moveCursor(QTextCursor::End);
        edit_.ensureCursorVisible();
    }

private:
    QPlainTextEdit& edit_;
    int lines_ = 0; // the document cannot tell one empty line from none
};
