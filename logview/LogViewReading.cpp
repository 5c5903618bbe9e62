// What reading a long log while lines arrive adds to the view: following the end or staying
// where the user scrolled (with the new-lines cue), arrival times before received lines, find's
// highlight, and where stored bytes are in the text as shown.

#include "LogArrival.h"
#include "LogLine.h"
#include "LogNewLinesCue.h"
#include "LogText.h"
#include "LogView.h"

#include <algorithm>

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

QString LogView::prefixOf(int line) const {
    if (!arrivalShown_)
        return QString();
    const qint64 arrival = store_.arrival(line);
    return arrival == LogStore::kNoArrival ? QString() : arrivalPrefix(arrival);
}

int LogView::prefixLength(int line) const {
    return arrivalShown_ && store_.arrival(line) != LogStore::kNoArrival ? kArrivalPrefixLength : 0;
}

LogLine LogView::layoutOf(int line) const {
    return LogLine(store_.bytes(line), cells_, rows_.columns(), prefixOf(line));
}

void LogView::setArrivalTimesShown(bool shown) {
    if (shown == arrivalShown_)
        return;
    flush();
    // The same characters stay selected: columns of received lines move by the prefix.
    const int shift = shown ? kArrivalPrefixLength : -kArrivalPrefixLength;
    selection_.shiftColumns(shift, [this](int line) {
        return line < store_.count() && store_.arrival(line) != LogStore::kNoArrival;
    });
    arrivalShown_ = shown;
    rows_.setPrefixCells(shown ? kArrivalPrefixLength : 0);
    relayout();
    emit arrivalTimesShownChanged(shown);
    // Every received line's text changed, for assistive technologies too.
    emit linesCaughtUp(0);
}

void LogView::setHighlight(const LogPattern& pattern) {
    if (pattern == highlight_)
        return;
    highlight_ = pattern;
    viewport()->update();
}

int LogView::columnOfByte(int line, QByteArrayView bytes, int byte) const {
    byte = qBound(0, byte, int(bytes.size()));
    const QByteArrayView head = bytes.first(byte);
    const bool ascii =
        std::all_of(head.begin(), head.end(), [](char c) { return uchar(c) < 0x80; });
    return prefixLength(line) + (ascii ? byte : int(logText(head).size()));
}

LogView::TextPos LogView::positionOfByte(int line, int byte) const {
    if (line < 0 || line >= store_.count())
        return clamp({line, 0});
    return {line, columnOfByte(line, store_.bytes(line), byte)};
}

int LogView::byteOfPosition(TextPos pos) const {
    pos = clamp(pos);
    if (store_.count() == 0)
        return 0;
    const QByteArrayView bytes = store_.bytes(pos.line);
    // The first byte whose text before it reaches the column.
    int low = 0;
    int high = int(bytes.size());
    while (low < high) {
        const int mid = (low + high) / 2;
        if (columnOfByte(pos.line, bytes, mid) < pos.column)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}
