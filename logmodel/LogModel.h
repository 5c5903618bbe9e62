#pragma once

// The log as its readers see it without its widget: the lines as stored (LogStore), how they
// show (the text mode), and the news of their changes. Find, the screen reader's side and the
// panes beside the log are given the model and follow its news; the log's view owns it and makes
// every change through it.
//
// News of arriving lines is told once per batch, not once per line: the owner adds lines, then
// says when it caught up with them (caughtUp), as the view does once per pass of the event loop,
// so a tick that replaces the last line a thousand times is told once. Deletions and a change of
// mode are told as they happen, after the store changed.

#include "LogScatteredLines.h"
#include "LogShownText.h"
#include "LogStore.h"

#include <QByteArray>
#include <QObject>

class LogModel : public QObject {
    Q_OBJECT
public:
    explicit LogModel(QObject* parent = nullptr) : QObject(parent) {}

    const LogStore& store() const { return store_; }
    int lineCount() const { return store_.count(); }

    // Adds a line at the end (LogStore::append); told by the next caughtUp.
    void addLine(const QByteArray& bytes, qint64 arrivalMs) { store_.append(bytes, arrivalMs); }
    // Deletes the last line, if there is one, and tells linesRemoved.
    void deleteLastLine();
    // Deletes every line and tells linesRemoved(0).
    void clearLines();
    // Adds `mark` to the last line (LogStore::markLast).
    void markLastLine(LogStore::Mark mark) { store_.markLast(mark); }

    // How every line shows: with the board's styles, raw, or as a dump of its bytes.
    void setTextMode(LogTextMode mode);
    LogTextMode textMode() const { return mode_; }

    // Find's table of the lines it reads whole, read as lines arrive (caughtUp).
    const LogScatteredLines& scatteredLines() const { return scattered_; }

    // The owner caught up with its changes: the model's own table reads the new lines, then
    // linesCaughtUp is told.
    void caughtUp(int unchanged);

signals:
    // Lines from `first` on were deleted: the last line, or every line (`first` 0).
    void linesRemoved(int first);
    // Every line's text may have changed: it is shown another way.
    void textModeChanged(LogTextMode mode);
    // The owner caught up with its changes: lines before `unchanged` read as they did at the
    // previous news, the others were added or replaced since, or show anew (all of them after
    // clearLines, a change of mode, or of what the owner shows before each line).
    void linesCaughtUp(int unchanged);

private:
    LogStore store_;
    LogScatteredLines scattered_{store_};
    LogTextMode mode_ = LogTextMode::Styled;
};
