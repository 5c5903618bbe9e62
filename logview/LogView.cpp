// The log view: the operations its callers use, catching the screen up with them once per pass of
// the event loop, following the end or staying where the user put the view, and what ties the
// parts together: the lines as laid out (LogLayout), the caret and selection (LogSelection), the
// picture on screen and its changes (LogScreen), the painting of rows (LogRowPainter).

#include "LogView.h"

#include "LogArrival.h"
#include "LogNewLinesCue.h"
#include "LogRowPainter.h"
#include "LogScrollBar.h"
#include "LogText.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalBlocker>

#include <cmath>

namespace {
constexpr qint64 kScrollLimit = 1 << 30; // scroll bar values stay below this
} // namespace

LogView::LogView(QWidget* parent)
    : QAbstractScrollArea(parent), cells_(font()), cue_(new LogNewLinesCue(this, viewport())) {
    setVerticalScrollBar(new LogScrollBar(Qt::Vertical, this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Log"));
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // paintEvent covers every pixel; a background fill by Qt first would be wasted work.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    rows_.setColumns(columnsForWidth());
    connect(cue_, &LogNewLinesCue::clicked, this, &LogView::scrollToEnd);
}

LogView::~LogView() = default;

void LogView::addLine(const QByteArray& bytes, qint64 arrivalMs) {
    // A caret put on the last line stays on it as the next line arrives, so the view stops
    // following there, as it does for a caret put above the last line.
    if (followEnd_ && selection_.caretPutOn(store_.count() - 1))
        stopFollowing();
    model_.addLine(bytes, arrivalMs);
    firstChangedLine_ = qMin(firstChangedLine_, store_.count() - 1);
    scheduleFlush();
}

void LogView::deleteLastLine() {
    const int last = store_.count() - 1;
    if (last < 0)
        return;
    if (last < measured_) {
        rows_.remove(last, rows_.lineOf(store_, last));
        units_.forgetLast(store_);
        measured_ = last;
    }
    copy_.lineRemoved(last);
    firstChangedLine_ = qMin(firstChangedLine_, last);
    scheduleFlush();
    model_.deleteLastLine();
}

void LogView::clearLines() {
    copy_.cancel(LogCopy::End::Cleared);
    rows_.clear();
    units_.clear();
    measured_ = 0;
    firstChangedLine_ = 0;
    top_ = RowPos();
    selection_.reset();
    setFollowEnd(true);
    scheduleFlush();
    // Last, so that what hears of it finds the view cleared too.
    model_.clearLines();
}

void LogView::moveToEnd() {
    scheduleFlush();
}

QByteArray LogView::line(int index) const {
    if (index < 0 || index >= store_.count())
        return QByteArray();
    return store_.bytes(index).toByteArray();
}

QString LogView::lineText(int index) const {
    return layout_.lineText(index);
}

QString LogView::toPlainText() const {
    return layout_.wholeText();
}

void LogView::scheduleFlush() {
    if (flushPending_)
        return;
    flushPending_ = true;
    QMetaObject::invokeMethod(this, &LogView::flush, Qt::QueuedConnection);
}

void LogView::flush() {
    if (!flushPending_)
        return;
    flushPending_ = false;
    const int unchanged = measured_;
    measureNewLines();
    if (!followEnd_) {
        if (top_.line >= store_.count())
            setFollowEnd(true);
        else
            top_.row = qMin(top_.row, layout_.rowsOf(top_.line) - 1);
    }
    syncScrollBar();
    const LogScreen now = screenNow();
    repaintChanges(onScreen_, now);
    onScreen_ = now;
    firstChangedLine_ = INT_MAX;
    updateCue();
    model_.caughtUp(unchanged);
}

// A line is measured as it shows and as it shows raw, so switching how lines show counts rows
// without measuring a line again.
void LogView::measureNewLines() {
    store_.readLines(measured_, [this](const LogStore::ReadLine& line) {
        const Measures found = measureLine(line.bytes, line.shown);
        rows_.add(line.index,
                  LogRows::Line{found.code, found.rawCode, line.bytes.size(), line.arrived});
        units_.tell(line, found.units, found.rawUnits);
    });
    measured_ = store_.count();
}

// What shows is the line's bytes less those it hides, so a line as long as its bytes shows them
// all and is measured once.
LogView::Measures LogView::measureLine(QByteArrayView bytes, QByteArrayView shown) const {
    Measures found;
    found.rawCode = LogLine::measure(bytes, cells_, &found.rawUnits);
    found.code = found.rawCode;
    found.units = found.rawUnits;
    if (shown.size() != bytes.size())
        found.code = LogLine::measure(shown, cells_, &found.units);
    return found;
}

void LogView::relayout() {
    rows_.setColumns(columnsForWidth());
    flushPending_ = true;
    flush();
}

void LogView::scrollToEnd() {
    moveCaret(kEnd, false);
}

void LogView::followEndAgain() {
    flush();
    setFollowEnd(true);
    syncScrollBar();
    viewport()->update();
}

// The screen stays as it stands, as after a scroll away from the end.
void LogView::stopFollowing() {
    if (!followEnd_)
        return;
    flush();
    top_ = endTop();
    setFollowEnd(false);
}

void LogView::setFollowEnd(bool follow) {
    if (follow == followEnd_)
        return;
    followEnd_ = follow;
    linesWhenLeft_ = store_.count();
    updateCue();
}

void LogView::updateCue() {
    cue_->setNewLines(followEnd_ ? 0 : qMax(0, store_.count() - linesWhenLeft_));
}

int LogView::pageRows() const {
    return qMax(1, viewport()->height() / cells_.rowHeight());
}

int LogView::columnsForWidth() const {
    return qMax(1, int((viewport()->width() - 2 * kMargin) / cells_.cellWidth()));
}

LogView::RowPos LogView::endTop() const {
    return layout_.endTop(pageRows());
}

LogView::RowPos LogView::top() const {
    return followEnd_ ? endTop() : top_;
}

void LogView::setTop(RowPos top) {
    const RowPos end = endTop();
    setFollowEnd(!(top < end));
    top_ = followEnd_ ? end : top;
    syncScrollBar();
    repaintAll();
}

void LogView::syncScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    const qint64 page = pageRows();
    const qint64 max = qMax<qint64>(0, rows_.total() - page);
    scrollScale_ = 1 + max / kScrollLimit;
    qint64 value = max;
    if (!followEnd_ && store_.count() > 0) {
        const int lineRows = rows_.nominalRows(rows_.lineOf(store_, top_.line));
        value = qMin(max, rows_.rowOfLine(top_.line, store_) + qMin(top_.row, lineRows - 1));
    }
    syncing_ = true;
    bar->setRange(0, int(max / scrollScale_));
    bar->setPageStep(int(qMax<qint64>(1, page / scrollScale_)));
    bar->setSingleStep(1);
    {
        // The scroll area's own slot only asks the style, every tick while following, whether the
        // bar should flash; the view already stands where the value says.
        const QSignalBlocker quiet(bar);
        bar->setValue(int(value / scrollScale_));
    }
    syncing_ = false;
}

void LogView::onScrollBarMoved(int value) {
    flush();
    if (store_.count() == 0)
        return;
    if (value >= verticalScrollBar()->maximum()) {
        setTop(endTop());
        return;
    }
    qint64 lineRow = 0;
    const qint64 row = qint64(value) * scrollScale_;
    const int line = rows_.lineAtRow(row, store_, &lineRow);
    setTop(RowPos{line, int(qMin<qint64>(row - lineRow, layout_.rowsOf(line) - 1))});
}

void LogView::scrollRows(qint64 rows) {
    flush();
    if (store_.count() > 0 && rows != 0)
        setTop(layout_.stepRows(top(), rows));
}

void LogView::visibleLines(int* first, int* last) {
    flush();
    if (store_.count() == 0) {
        *first = 0;
        *last = -1;
        return;
    }
    const RowPos start = top();
    *first = start.line;
    *last = layout_.stepRows(start, pageRows() - 1).line;
}

LogView::TextPos LogView::positionAt(QPoint point) {
    flush();
    if (store_.count() == 0)
        return TextPos();
    const int rowHeight = cells_.rowHeight();
    const qint64 rows = qint64(std::floor(qreal(point.y()) / rowHeight));
    const RowPos at = layout_.stepRows(top(), rows);
    const LogLine layout = layout_.layoutOf(at.line);
    return {at.line, layout.positionAt(at.row, (point.x() - kMargin) / cells_.cellWidth())};
}

QRect LogView::characterRect(TextPos pos) {
    flush();
    pos = clamp(pos);
    const RowPos start = top();
    if (store_.count() == 0 || pos.line < start.line)
        return QRect();
    const int rowHeight = cells_.rowHeight();
    const int height = viewport()->height();
    qint64 y = -qint64(start.row) * rowHeight;
    int line = start.line;
    for (; line < pos.line && y < height; ++line)
        y += qint64(layout_.rowsOf(line)) * rowHeight;
    if (line != pos.line)
        return QRect();
    const LogLine layout = layout_.layoutOf(line);
    const QPoint cell = layout.cellOf(pos.column);
    y += qint64(cell.y()) * rowHeight;
    if (y < 0 || y >= height)
        return QRect();
    const qreal cellWidth = cells_.cellWidth();
    return QRectF(kMargin + cell.x() * cellWidth, qreal(y), cellWidth, rowHeight).toAlignedRect();
}

void LogView::ensureVisible(TextPos pos) {
    flush();
    if (store_.count() == 0)
        return;
    pos = clamp(pos);
    const LogLine layout = layout_.layoutOf(pos.line);
    const RowPos at{pos.line, layout.cellOf(pos.column).y()};
    const RowPos start = top();
    const int page = pageRows();
    if (at < start)
        setTop(at);
    else if (layout_.rowsBetween(start, at, page) >= page)
        setTop(layout_.stepRows(at, -(page - 1)));
}

void LogView::setArrivalTimesShown(bool shown) {
    if (shown == layout_.arrivalShown())
        return;
    flush();
    // The same characters stay selected: columns of received lines move by the prefix.
    const int shift = shown ? kArrivalPrefixLength : -kArrivalPrefixLength;
    selection_.shiftColumns(shift, [this](int line) {
        return line < store_.count() && store_.arrival(line) != LogStore::kNoArrival;
    });
    copy_.cancel(LogCopy::End::ViewSwitch);
    layout_.setArrivalShown(shown);
    rows_.setPrefixCells(shown ? kArrivalPrefixLength : 0);
    relayout();
    // Rows stay where they were, but every received one now looks different.
    repaintAll();
    emit arrivalTimesShownChanged(shown);
    // Every received line's text changed, for assistive technologies too.
    model_.caughtUp(0);
}

void LogView::setTextMode(LogTextMode mode) {
    if (mode == textMode())
        return;
    flush();
    copy_.cancel(LogCopy::End::ViewSwitch);
    // Columns of the old text would stand for other characters in the new one.
    selection_.startLines();
    rows_.setMode(mode);
    model_.setTextMode(mode);
    top_.row = 0;
    onScreen_ = LogScreen();
    relayout();
    // Every line's text changed, for assistive technologies too.
    model_.caughtUp(0);
}

void LogView::setHighlight(const LogPattern& pattern) {
    if (pattern == highlight_)
        return;
    highlight_ = pattern;
    viewport()->update();
}

LogView::TextPos LogView::positionOfByte(int line, int byte) const {
    return layout_.positionOfByte(line, byte);
}

int LogView::byteOfPosition(TextPos pos) const {
    return layout_.byteOfPosition(pos);
}

bool LogView::hasSelection() const {
    return !selection_.isEmpty(layout_);
}

QString LogView::selectedText() const {
    if (selection_.allSelected())
        return toPlainText();
    TextPos from;
    TextPos to;
    selection_.range(layout_, &from, &to);
    if (from == to)
        return QString();
    QString text;
    for (int line = from.line; line <= to.line; ++line) {
        const QString whole = lineText(line);
        const int start = line == from.line ? from.column : 0;
        const int end = line == to.line ? to.column : int(whole.size());
        if (line > from.line)
            text += u'\n';
        text += QStringView(whole).mid(start, end - start);
    }
    return text;
}

void LogView::setSelection(TextPos anchor, TextPos caret) {
    selection_.select(layout_, anchor, caret);
    showPutCaret();
}

void LogView::clearSelection() {
    selection_.clear(layout_);
    caretPut();
    viewport()->update();
}

void LogView::selectAll() {
    selection_.selectAll();
    viewport()->update();
}

void LogView::copy(QClipboard::Mode mode) {
    if (!hasSelection())
        return;
    TextPos from;
    TextPos to;
    if (selection_.allSelected()) {
        const int last = store_.count() - 1;
        to = {last, int(lineText(last).size())};
    } else {
        selection_.range(layout_, &from, &to);
    }
    copy_.start(from, to, mode);
}

// The caret stays where it was put while lines arrive. While the view follows the end, a caret
// put at the end with nothing selected stays at the end as the text grows, and a caret put off
// the last line stops the following, so the caret stays in view.
void LogView::caretPut() {
    if (!followEnd_ || selection_.caretAtEnd())
        return;
    selection_.stickToEnd(layout_);
    if (!selection_.caretAtEnd() && caret().line < store_.count() - 1)
        stopFollowing();
}

void LogView::showPutCaret() {
    caretPut();
    if (selection_.caretAtEnd())
        followEndAgain();
    ensureVisible(caret());
    viewport()->update();
}

void LogView::moveCaret(TextPos caret, bool extend) {
    selection_.moveTo(layout_, caret, extend);
    showPutCaret();
}

LogScreen LogView::screenNow() const {
    LogScreen screen(followEnd_, rows_.columns(), cells_.rowHeight(), viewport()->size());
    if (store_.count() == 0)
        return screen;
    TextPos from;
    TextPos to;
    selection_.range(layout_, &from, &to);
    const bool selecting = from != to;
    const TextPos caretAt = hasFocus() ? caret() : TextPos{-1, 0};
    for (RowPos at = top(); at.line < store_.count(); at = RowPos{at.line + 1, 0}) {
        int selFrom = 0;
        int selTo = 0;
        if (selecting && from.line <= at.line && at.line <= to.line) {
            selFrom = at.line == from.line ? from.column : 0;
            // A selection that ends at the end of a line looks as one that goes on past it.
            selTo =
                at.line == to.line && to.column < lineText(to.line).size() ? to.column : INT_MAX;
        }
        const QPoint caretCell =
            at.line == caretAt.line ? layout_.cellOf(at.line, caretAt.column) : QPoint(-1, -1);
        if (!screen.addLine(at.line, at.row, layout_.rowsOf(at.line),
                            layout_.shownWidthCode(at.line), selFrom, selTo, caretCell,
                            layout_.prefixLength(at.line)))
            break;
    }
    return screen;
}

void LogView::repaintChanges(const LogScreen& was, const LogScreen& now) {
    QWidget* port = viewport();
    const LogScreen::Changes changes =
        now.changesSince(was, firstChangedLine_, cells_.cellWidth(), kMargin);
    if (changes.all) {
        port->update();
        return;
    }
    if (changes.scroll != 0)
        port->scroll(0, -changes.scroll * cells_.rowHeight());
    if (!changes.repaint.isEmpty())
        port->update(changes.repaint);
}

void LogView::repaintAll() {
    viewport()->update();
    if (flushPending_)
        onScreen_ = LogScreen(); // known again at the catch-up
    else
        onScreen_ = screenNow();
}

LogRowMarks LogView::marksOf(int line, TextPos from, TextPos to) const {
    LogRowMarks marks;
    if (from != to && from.line <= line && line <= to.line) {
        marks.selFrom = line == from.line ? from.column : 0;
        marks.selTo = line == to.line ? to.column : INT_MAX;
    }
    marks.prefixLength = layout_.prefixLength(line);
    if (highlight_.isEmpty())
        return marks;
    if (textMode() == LogTextMode::Hex) {
        const QByteArrayView bytes = store_.bytes(line);
        highlight_.scanLine(bytes, [&](qsizetype start, qsizetype end) {
            marks.matches.emplace_back(layout_.columnOfByte(line, bytes, int(start)),
                                       layout_.columnOfByte(line, bytes, int(end)));
        });
        return marks;
    }
    // Matched as find matches: in what the line shows.
    const LogShownText shown = layout_.shownTextOf(line);
    const QByteArrayView bytes = shown.bytes();
    highlight_.scanLine(bytes, [&](qsizetype start, qsizetype end) {
        marks.matches.emplace_back(marks.prefixLength + logTextUnits(bytes.first(start)),
                                   marks.prefixLength + logTextUnits(bytes.first(end)));
    });
    return marks;
}

const LogPalette& LogView::boardColours() const {
    const QPalette& colours = palette();
    const QRgb text = colours.color(QPalette::Text).rgba();
    const QRgb base = colours.color(QPalette::Base).rgba();
    if (!boardColours_ || boardColoursFor_ != std::make_pair(text, base)) {
        boardColours_.emplace(colours.color(QPalette::Text), colours.color(QPalette::Base));
        boardColoursFor_ = {text, base};
    }
    return *boardColours_;
}
