#include "LogView.h"

#include "LogArrival.h"
#include "LogLine.h"
#include "LogNewLinesCue.h"
#include "LogScrollBar.h"
#include "LogText.h"
#include "accessible/LogAccessible.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace {
constexpr qint64 kScrollLimit = 1 << 30; // scroll bar values stay below this
} // namespace

LogView::LogView(QWidget* parent)
    : QAbstractScrollArea(parent), cells_(font()), cue_(new LogNewLinesCue(this, viewport())) {
    installLogAccessibleFactory();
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
    store_.append(bytes, arrivalMs);
    firstChangedLine_ = qMin(firstChangedLine_, store_.count() - 1);
    scheduleFlush();
}

void LogView::deleteLastLine() {
    const int last = store_.count() - 1;
    if (last < 0)
        return;
    if (last < measured_) {
        rows_.remove(last, store_.widthCode(last), store_.hasArrival(last));
        measured_ = last;
    }
    store_.removeLast();
    firstChangedLine_ = qMin(firstChangedLine_, last);
    scheduleFlush();
    emit linesRemoved(last);
}

void LogView::clearLines() {
    store_.clear();
    rows_.clear();
    measured_ = 0;
    firstChangedLine_ = 0;
    top_ = RowPos();
    anchor_ = caret_ = TextPos();
    allSelected_ = false;
    setFollowEnd(true);
    scheduleFlush();
    emit linesRemoved(0);
}

void LogView::moveToEnd() {
    if (!allSelected_ && anchor_ == caret_)
        anchor_ = caret_ = kEnd;
    scheduleFlush();
}

QByteArray LogView::line(int index) const {
    if (index < 0 || index >= store_.count())
        return QByteArray();
    return store_.bytes(index).toByteArray();
}

QString LogView::lineText(int index) const {
    if (index < 0 || index >= store_.count())
        return QString();
    return prefixOf(index) + logText(store_.bytes(index));
}

QString LogView::toPlainText() const {
    // One decoder writing into one buffer: copying ten million lines costs one allocation, not
    // one per line, and each line decodes as lineText would.
    QStringDecoder decoder = logTextDecoder();
    const qint64 prefixes = arrivalShown_ ? qint64(store_.count()) * kArrivalPrefixLength : 0;
    QString text(qsizetype(store_.textBytes() + store_.count() + prefixes), Qt::Uninitialized);
    QChar* out = text.data();
    QChar* const start = out;
    for (int i = 0; i < store_.count(); ++i) {
        if (i > 0)
            *out++ = u'\n';
        if (arrivalShown_ && store_.arrival(i) != LogStore::kNoArrival)
            out = writeArrivalPrefix(out, store_.arrival(i));
        out = decoder.appendToBuffer(out, store_.bytes(i));
    }
    text.truncate(out - start);
    return text;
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
            top_.row = qMin(top_.row, rowsOf(top_.line) - 1);
    }
    syncScrollBar();
    const Screen now = screenNow();
    repaintChanges(shown_, now);
    shown_ = now;
    firstChangedLine_ = INT_MAX;
    updateCue();
    emit linesCaughtUp(unchanged);
}

void LogView::measureNewLines() {
    for (int i = measured_; i < store_.count(); ++i) {
        int units = 0;
        const quint16 code = LogLine::measure(store_.bytes(i), cells_, &units);
        store_.setWidthCode(i, code);
        store_.setTextUnits(i, units);
        rows_.add(i, code, store_.hasArrival(i));
    }
    measured_ = store_.count();
}

void LogView::relayout() {
    rows_.setColumns(columnsForWidth());
    flushPending_ = true;
    flush();
}

void LogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void LogView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() != QEvent::FontChange) {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
            repaintAll();
        return;
    }
    // Rows may keep their places and still show other glyphs.
    shown_.valid = false;
    cells_ = LogFontCells(font());
    // Only lines with characters beyond ASCII have widths that depend on the font.
    flush();
    rows_.clear();
    for (int i = 0; i < measured_; ++i) {
        quint16 code = store_.widthCode(i);
        if (code & LogLine::kFontBit) {
            code = LogLine::measure(store_.bytes(i), cells_);
            store_.setWidthCode(i, code);
        }
        rows_.add(i, code, store_.hasArrival(i));
    }
    relayout();
}

int LogView::pageRows() const {
    return qMax(1, viewport()->height() / cells_.rowHeight());
}

int LogView::columnsForWidth() const {
    return qMax(1, int((viewport()->width() - 2 * kMargin) / cells_.cellWidth()));
}

int LogView::rowsOf(int line) const {
    const quint16 code = store_.widthCode(line);
    if (LogLine::rowsAreNominal(code))
        return LogLine::nominalRows(code, rows_.columns(), prefixLength(line));
    return layoutOf(line).rows();
}

LogView::RowPos LogView::endTop() const {
    int need = pageRows();
    for (int line = store_.count() - 1; line >= 0; --line) {
        const int rows = rowsOf(line);
        if (rows >= need)
            return RowPos{line, rows - need};
        need -= rows;
    }
    return RowPos();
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
        const int lineRows = LogLine::nominalRows(store_.widthCode(top_.line), rows_.columns(),
                                                  prefixLength(top_.line));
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

void LogView::scrollContentsBy(int, int) {
    if (!syncing_)
        onScrollBarMoved(verticalScrollBar()->value());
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
    setTop(RowPos{line, int(qMin<qint64>(row - lineRow, rowsOf(line) - 1))});
}

void LogView::wheelEvent(QWheelEvent* event) {
    wheelRest_ += event->angleDelta().y();
    const int notches = wheelRest_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRest_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    scrollRows(-qint64(notches) * QApplication::wheelScrollLines());
    event->accept();
}
