/*
 * Keeps the received bytes and a token per line in two lists beside the text document; whatever
 * adds or removes a line has to change all three together.
 */
#include "LogView.h"

#include <QTextBlock>
#include <QTextCursor>

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void LogView::addLine(const QByteArray& bytes) {
    lines_.append(bytes);
    tokens_.append(nextToken_++);
    appendPlainText(QString::fromLocal8Bit(bytes));
}

void LogView::deleteLastLine() {
    if (lines_.isEmpty())
        return;
    lines_.removeLast();
    tokens_.removeLast();
    QTextCursor cursor(document()->lastBlock());
    // This selection includes the separator before the block, so no empty line stays behind.
    cursor.select(QTextCursor::BlockUnderCursor);
    cursor.removeSelectedText();
    if (lines_.isEmpty())
        document()->clear();
}

int LogView::lineCount() const { return int(lines_.size()); }

void LogView::clearLines() {
    lines_.clear();
    // nextToken_ is not reset, so a token kept from before the clearing cannot match a later line.
    tokens_.clear();
    document()->clear();
}

void LogView::moveToEnd() {
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
}

quint64 LogView::lastLineToken() const { return tokens_.isEmpty() ? 0 : tokens_.last(); }

// An index out of range gives an empty array.
QByteArray LogView::line(int index) const { return lines_.value(index); }

QString LogView::lineText(int index) const { return QString::fromLocal8Bit(line(index)); }
