#pragma once

// The log: a read-only, fixed-pitch, word-wrapped view of lines of received 8-bit text. Its
// callers use exactly five operations (add a line, delete the last line, count, delete all, move
// to the end); the text is plain, never markup.

#include <QByteArray>
#include <QList>
#include <QPlainTextEdit>

class LogView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    // Adds a line at the end; bytes are shown in the locale's 8-bit character set.
    void addLine(const QByteArray& bytes);
    // Deletes the last line; does nothing on an empty log.
    void deleteLastLine();
    int lineCount() const;
    // Deletes every line.
    void clearLines();
    // Puts the caret at the end of the text and scrolls it into view.
    void moveToEnd();

    // Names the current last line: it changes whenever a line is added and is 0 on an empty log,
    // so a writer can tell whether the last line is still the one it added.
    quint64 lastLineToken() const;

    QByteArray line(int index) const;
    QString lineText(int index) const;

private:
    QList<QByteArray> lines_;
    QList<quint64> tokens_;
    quint64 nextToken_ = 1;
};
