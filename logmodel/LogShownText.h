#pragma once

// What a line shows of its bytes: the bytes of its text, without the terminal sequences it hides,
// in the styles the board gave them (LogEscapes.h). Everything that turns a line into text (its
// layout, its text for copies and screen readers, find) takes it from here, so what is shown is
// what is copied, found and read aloud. With the log shown raw, every byte shows, in the theme's
// style.

#include "LogEscapes.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// How the log shows its lines, the whole log at once.
enum class LogTextMode : quint8 {
    Styled, // the board's colours and styles, other sequences hidden
    Raw,    // every byte as received, sequences in caret notation
    Hex,    // every byte as a dump of rows of 16
};

class LogShownText {
public:
    // Line `bytes` read from `start`, the state where it starts (LogStore::styleAt).
    static LogShownText styled(QByteArrayView bytes, LogEscapeState start);
    // Every byte of line `bytes`, in the theme's style.
    static LogShownText raw(QByteArrayView bytes);
    // `bytes` as shown under `mode`; a dump (Hex) is made of the raw bytes.
    static LogShownText of(QByteArrayView bytes, const LogEscapeState& start, LogTextMode mode) {
        return mode == LogTextMode::Styled ? styled(bytes, start) : raw(bytes);
    }

    // What shows, valid while the line's bytes are.
    QByteArrayView bytes() const { return hidden_ ? QByteArrayView(shown_) : whole_; }
    // In order, none empty; a line without a style of its own has one plain run or none.
    const std::vector<LogStyledRun>& runs() const { return runs_; }
    // Whether some byte of the line is hidden.
    bool hidesBytes() const { return hidden_; }

    // Where byte `raw` of the line shows: the offset of the first shown byte at or after it.
    qsizetype shownOffset(qsizetype raw) const;
    // The byte of the line that shown byte `shown` is; the line's end for the end of what shows.
    qsizetype rawOffset(qsizetype shown) const;
    // The end in the line of a stretch of shown bytes that ends at `shownEnd`.
    qsizetype rawEnd(qsizetype shownEnd) const;

private:
    QByteArrayView whole_;
    QByteArray shown_; // when some byte is hidden
    bool hidden_ = false;
    std::vector<LogStyledRun> runs_;
};
