#pragma once

// A copy of the selection for the clipboard, made without holding the window: the text is built a
// slice of lines at a time (a slice stops after a few milliseconds), between which the event loop
// runs, and handed to the clipboard once whole. The copy is of the selection as it was when it
// was asked for: its range is fixed then, and its last line (the one a board may still be
// growing) is taken at once; the lines between are built as they are stored, which only a
// LogClear, a change of how lines show or the removal of a line not yet copied would change, and
// those cancel it (cancel()). A copy that fits in one slice is on the clipboard when start()
// returns. The text's room is made once, from the lengths the store keeps per segment, so no
// slice copies what the ones before it built.
//
//     LogCopy copy(layout);
//     copy.start(from, to, QClipboard::Clipboard); // on the clipboard now, or at ended(Copied)
//     copy.cancel(LogCopy::End::Cleared);          // nothing goes to the clipboard

#include "LogLayout.h"
#include "LogTextPos.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class LogCopy : public QObject {
    Q_OBJECT
public:
    // How a copy ended.
    enum class End {
        Copied,     // on the clipboard
        Cleared,    // LogClear
        ViewSwitch, // the lines show another way (View > Raw, Hex, Time Stamps)
        CopiedAgain,
        LinesGone, // a line not yet copied was removed
    };
    // Longest a slice of work runs before the event loop has its turn.
    static constexpr int kSliceMs = 8;

    explicit LogCopy(const LogLayout& layout, QObject* parent = nullptr);

    // Copies the text from `from` to `to` (from <= to, both within the text) to clipboard `mode`;
    // a copy under way is cancelled first (End::CopiedAgain).
    void start(LogTextPos from, LogTextPos to, QClipboard::Mode mode);
    // How long a slice runs before the event loop has its turn (kSliceMs); a slice builds at
    // least a few hundred lines whatever this says.
    void setSliceMs(int ms) { sliceMs_ = ms; }
    // Cancels the copy under way, if any: nothing of it reaches the clipboard.
    void cancel(End why);
    // Line `line` was removed: a copy that has yet to build it is cancelled.
    void lineRemoved(int line);
    bool running() const { return running_; }
    // Of the lines to build, how many are built, in percent.
    int percentDone() const;

signals:
    // The copy goes on after start() returned: it takes more than a slice.
    void progressed(int percent);
    // The copy under way ended: only after a progressed() for a copy of more than a slice.
    void ended(LogCopy::End end);

private:
    void runSlice();
    void finish();

    const LogLayout& layout_;
    QTimer next_; // the next slice, once the event loop has had its turn
    QString text_;
    QString last_; // the range's last line, as it was at the start
    int line_ = 0; // the next line to build
    int endLine_ = 0;
    int firstLine_ = 0;
    LogEscapeState style_; // where line_ starts
    QClipboard::Mode mode_ = QClipboard::Clipboard;
    int sliceMs_ = kSliceMs;
    bool running_ = false;
    bool told_ = false; // progressed() was emitted
};
