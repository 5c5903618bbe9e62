#pragma once

// The log: a read-only, fixed-pitch, word-wrapped view of lines of received 8-bit text. Its
// callers use five operations (add a line, delete the last line, count, delete all, move to the
// end); the text is plain, never markup.
//
// Built to keep up with a board at full speed and to hold millions of lines: the text is stored
// once as received (LogStore) and decoded only for what is painted or copied (LogLine); rows are
// counted from each line's width in cells (LogRows), so nothing is laid out but the rows on
// screen. The operations only record the change; the view catches up once, after the event that
// made them (a timer tick), so a tick that replaces the last line a thousand times repaints once,
// and repaints only what changed: rows that stay are moved on screen (while following the end),
// rows that differ are painted, and a catch-up that changes nothing paints nothing.
// Colours come from the palette (Text, Base, Highlight, HighlightedText), so style sheets apply.
//
// For reading while lines arrive: the view stays where the user scrolled to (a cue at the bottom
// counts the lines that arrived since), every match of a find pattern on screen is highlighted,
// and received lines can be shown after their arrival times. The font (QWidget::setFont) may
// change at any time, its size as a reader needs it: the lines rewrap, the caret and the selection
// stay on their characters, and the view on the end or on the line at its top.
//
// What a screen reader reads of the view is accessible/LogAccessible.h, which the program installs
// before it makes its first view; the view knows nothing of it.

#include "LogCopy.h"
#include "LogFontCells.h"
#include "LogLayout.h"
#include "LogModel.h"
#include "LogPalette.h"
#include "LogPattern.h"
#include "LogRows.h"
#include "LogScatteredLines.h"
#include "LogScreen.h"
#include "LogSelection.h"
#include "LogStore.h"
#include "LogTextPos.h"
#include "LogUnitSums.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QElapsedTimer>
#include <QPoint>
#include <QString>

#include <climits>
#include <optional>
#include <utility>

class LogNewLinesCue;
struct LogRowMarks;

class LogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Pixels left and right of the text; what else shows the log's rows (the bench's floor)
    // wraps them at the same width.
    static constexpr int kMargin = 3;

    // A place in the text (LogTextPos.h); kEnd is the end of the log however it grows.
    using TextPos = LogTextPos;
    static constexpr TextPos kEnd = kLogTextEnd;

    explicit LogView(QWidget* parent = nullptr);
    ~LogView() override;

    // Adds a line at the end; bytes are shown in the locale's 8-bit character set. A received
    // line carries when its first byte arrived (local wall-clock milliseconds since 1970-01-01
    // 00:00 local time); the program's own lines carry LogStore::kNoArrival.
    void addLine(const QByteArray& bytes, qint64 arrivalMs = LogStore::kNoArrival);
    // Deletes the last line; does nothing on an empty log.
    void deleteLastLine();
    // Lines in the log; an empty line counts.
    int lineCount() const { return store_.count(); }
    // Deletes every line.
    void clearLines();
    // Adds `mark` to the last line: the length cap ended it (a sequence open at its end goes on
    // on the next line), or the board's style starts afresh after it.
    void markLastLine(LogStore::Mark mark) { model_.markLastLine(mark); }
    // Puts the end in view while the view follows it. The caret stays where it is: at the end
    // of the text as it grows, unless the user or an assistive technology put it elsewhere, so
    // they can read back while lines arrive. The view follows the end until the user scrolls
    // away from it (wheel, scroll bar, keys, a drag selection) or the caret leaves the last line
    // (put above it, or a line arriving below it), and again once the user is back at the
    // bottom, presses Ctrl+End or clicks the new-lines cue. A selection stays, so it can be
    // copied while text arrives.
    void moveToEnd();
    // Whether the view follows the end.
    bool followsEnd() const { return followEnd_; }
    // Puts the caret at the end and follows the end again: what Ctrl+End and the new-lines cue
    // do.
    void scrollToEnd();

    // Line `index` as received; empty for an index outside the log.
    QByteArray line(int index) const;
    // Line `index` as shown: its arrival-time prefix while those are shown and it was received,
    // then its text (LogText.h) as the text mode shows it (LogShownText.h: a received line
    // without the sequences it hides; all its bytes; or their dump); empty outside the log.
    // Painting, copies and the accessible text all take a line's text from here, and TextPos
    // columns count in it.
    QString lineText(int index) const;
    // The whole log as plain text, as lineText shows each line, lines joined by '\n'.
    QString toPlainText() const;

    // Shows, or no longer shows, each received line after its arrival time, "HH:mm:ss.zzz" and
    // two spaces (LogArrival.h), the whole log at once. The first line on screen and the
    // selected characters stay.
    void setArrivalTimesShown(bool shown);
    bool arrivalTimesShown() const { return layout_.arrivalShown(); }
    // Shows every line with the board's styles, raw or as a dump of its bytes, the whole log at
    // once. The first line on screen stays; the selection is cleared (unless all is selected),
    // its columns meaning other characters now, and the caret goes to its line's start unless
    // it is at the end.
    void setTextMode(LogTextMode mode);
    LogTextMode textMode() const { return model_.textMode(); }

    // The log's model: its lines, their mode and the news of their changes, for what reads the
    // log beside the view (find, the screen reader's side); valid while the view lives.
    const LogModel* model() const { return &model_; }
    // The lines as stored.
    const LogStore& store() const { return store_; }
    // The lines' width codes and rows as counted, and their decoded lengths, as measured.
    const LogRows& rows() const { return rows_; }
    const LogUnitSums& unitSums() const { return units_; }
    // Highlights every match of `pattern` on screen; the empty pattern highlights nothing.
    void setHighlight(const LogPattern& pattern);
    const LogPattern& highlight() const { return highlight_; }
    // Where byte `byte` of line `line` as stored is in the line's text as shown, and back: the
    // byte whose character a position stands before.
    TextPos positionOfByte(int line, int byte) const;
    int byteOfPosition(TextPos pos) const;

    // Brings the screen up to date with the operations so far. The view does this by itself once
    // control returns to the event loop; calling it earlier changes nothing but the time.
    void flush();

    // Whether some text is selected (by the user with mouse or keyboard, or by setSelection).
    bool hasSelection() const;
    // The selected text, lines joined by '\n'; the whole log when all is selected.
    QString selectedText() const;
    // Selects from `anchor` to `caret` (clamped to the text) and shows the caret.
    void setSelection(TextPos anchor, TextPos caret);
    // Selects the whole log, including lines added later, until the selection changes.
    void selectAll();
    // Clears the selection: the caret stays at its start and the view where it is.
    void clearSelection();
    // Puts the selected text, as it is now, on clipboard `mode` as plain text; nothing without a
    // selection. A copy of many lines is built while the event loop runs (LogCopy.h): copying()
    // tells how it goes, and a LogClear, a change of how lines show or another copy cancels it.
    void copy(QClipboard::Mode mode = QClipboard::Clipboard);
    LogCopy* copying() { return &copy_; }
    // Where the caret and the selection's other end are, clamped to the text.
    TextPos caret() const { return selection_.caret(layout_); }
    TextPos anchor() const { return selection_.anchor(layout_); }

    // The lines on screen, first and last (first > last on an empty log).
    void visibleLines(int* first, int* last);
    // The viewport rectangle of the character at `pos`, empty when it is not on screen.
    QRect characterRect(TextPos pos);
    // The text position nearest to viewport point `point`.
    TextPos positionAt(QPoint point);
    // Scrolls so that `pos` is on screen.
    void ensureVisible(TextPos pos);

signals:
    // Every received line's text changed: its arrival time is now shown, or no longer. The model
    // tells of the change too (LogModel::linesCaughtUp, all lines changed).
    void arrivalTimesShownChanged(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    using RowPos = LogLayout::RowPos;

    // Catching up.
    void scheduleFlush();
    void measureNewLines();
    // What line `bytes` measures in the view's font, `shown` being what it shows with its
    // sequences hidden (the same bytes when nothing is hidden): the one way a line is measured,
    // as it arrives and again in a font that measures it differently. It finds the line's width
    // codes and the UTF-16 units of its text (logTextUnits), as it shows and as it shows raw.
    struct Measures {
        quint16 code = 0;
        quint16 rawCode = 0;
        int units = 0;
        int rawUnits = 0;
    };
    Measures measureLine(QByteArrayView bytes, QByteArrayView shown) const;
    void relayout();
    void takeFont();
    void remeasureLines();

    // Following the end, or staying where the user put the view.
    void setFollowEnd(bool follow);
    void followEndAgain();
    void stopFollowing();
    void updateCue();

    // Scrolling: the first row on screen and the scroll bar.
    int pageRows() const;
    int columnsForWidth() const;
    RowPos endTop() const;
    RowPos top() const;
    void setTop(RowPos top);
    void syncScrollBar();
    void onScrollBarMoved(int value);
    void scrollRows(qint64 rows);

    // The caret as put by the user, a screen reader or find.
    TextPos clamp(TextPos pos) const { return LogSelection::clamp(layout_, pos); }
    void moveCaret(TextPos caret, bool extend);
    void caretPut();
    void showPutCaret();

    // The screen.
    LogScreen screenNow() const;
    void repaintChanges(const LogScreen& was, const LogScreen& now);
    void repaintAll();
    LogRowMarks marksOf(int line, TextPos from, TextPos to) const;
    // The board's colours over the log's text and background colours as they are now.
    const LogPalette& boardColours() const;

    // Every change goes through the model, which tells of removals and of a change of mode as
    // they happen; the view tells it when it caught up (LogModel::caughtUp), at the end of each
    // flush that had operations to catch up with and after the lines show anew. store_ is the
    // model's store, read; each line's measures go into rows_ and units_.
    LogModel model_;
    const LogStore& store_ = model_.store();
    LogRows rows_;
    LogUnitSums units_;
    LogFontCells cells_;
    LogLayout layout_{store_, rows_, units_, cells_};
    LogCopy copy_{layout_};
    int measured_ = 0;               // lines counted in rows_ and units_
    LogScreen onScreen_;             // what the screen shows once the repaints asked for are done
    int firstChangedLine_ = INT_MAX; // lines from here on may differ from what onScreen_ shows
    bool flushPending_ = false;
    bool followEnd_ = true;
    int linesWhenLeft_ = 0; // lines in the log when the view stopped following the end
    LogNewLinesCue* cue_;
    LogPattern highlight_;
    RowPos top_;
    LogSelection selection_;
    bool syncing_ = false;
    qint64 scrollScale_ = 1;
    bool dragging_ = false;
    int wheelRest_ = 0;
    mutable std::optional<LogPalette> boardColours_;
    mutable std::pair<QRgb, QRgb> boardColoursFor_;
    QElapsedTimer lastDoubleClick_;
    QPoint doubleClickPoint_;
};
