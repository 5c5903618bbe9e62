#pragma once

// What the log says of its own accord, for the window to switch and to carry. The lines that
// arrive are spoken: in the log itself while it has the focus and its caret follows the end
// (LogAccessChanges tells them as a terminal's output, which a screen reader speaks), and, while
// the focus is elsewhere, handed over as sayElsewhere for the window to say, so that a reply to a
// line typed in the send field is heard there. Both stop while newLinesSpoken is off.

#include <QObject>
#include <QString>

class LogView;

class LogSpeech : public QObject {
    Q_OBJECT
public:
    // The speech of `view`, made on first use, living as long as the view.
    static LogSpeech* of(LogView* view);

    // On at the start of every run.
    bool newLinesSpoken() const { return spoken_; }
    void setNewLinesSpoken(bool spoken) { spoken_ = spoken; }

signals:
    // The newest lines that arrived while the log did not have the focus, lines joined by '\n'
    // without the white space around them, once they paused (LogAccessNews).
    void sayElsewhere(const QString& text);

private:
    explicit LogSpeech(LogView* view);

    bool spoken_ = true;
};
