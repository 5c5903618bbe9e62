// Characters, words, sentences and lines before, at and after an offset, found in the few lines
// around it. Lines are the log's own; the other items are cut (LogAccessItems) from a piece of
// whole lines, widened while the item found reaches an edge of the piece that is not an edge of
// the text, so a word or a run of signs across lines is found whole.

#include "LogAccessible.h"

namespace {

// Lines on each side of the offset's line to start with, and the most before the item is given
// as the piece has it.
constexpr int kFirstReach = 2;
constexpr int kMostReach = 512;

LogAccessItem lineItem(const LogAccessText& text, int offset, LogAccessSide side) {
    const int lines = text.offsets().lines();
    if (lines == 0)
        return LogAccessItem();
    const int step = side == LogAccessSide::Before ? -1 : side == LogAccessSide::After ? 1 : 0;
    const int line = text.positionOf(offset).line + step;
    if (line < text.firstLine() || line >= lines)
        return LogAccessItem();
    // A line's '\n' belongs to it, as in Qt's own texts.
    return {text.lineStart(line), line + 1 < lines ? text.lineStart(line + 1) : text.count()};
}

LogAccessItem pieceItem(const LogAccessText& text, int offset, LogAccessSide side,
                        QAccessible::TextBoundaryType boundary) {
    const int line = text.positionOf(offset).line;
    const int firstLine = text.firstLine();
    const int lastLine = text.offsets().lines() - 1;
    for (int reach = kFirstReach;; reach *= 4) {
        const int first = qMax(firstLine, line - reach);
        const int last = qMin(lastLine, line + reach);
        const int from = text.lineStart(first);
        const int to = last < lastLine ? text.lineStart(last + 1) : text.count();
        const LogAccessItem item =
            logAccessItem(logAccessSplits(text.text(from, to), boundary), offset - from, side);
        const bool openStart = first > firstLine;
        const bool openEnd = last < lastLine;
        const bool cut = item.found()
                             ? (item.start == 0 && openStart) || (item.end == to - from && openEnd)
                             : (side == LogAccessSide::Before && openStart) ||
                                   (side == LogAccessSide::After && openEnd);
        if (!cut || reach >= kMostReach)
            return item.found() ? LogAccessItem{from + item.start, from + item.end} : item;
    }
}

} // namespace

QString LogAccessible::boundaryText(LogAccessSide side, int offset,
                                    QAccessible::TextBoundaryType boundary, int* start,
                                    int* end) const {
    const LogAccessText& text = synced();
    *start = *end = -1;
    const int count = text.count();
    if (offset == -1)
        offset = count; // as Qt's interface has it: the end of the text
    if (offset < 0 || offset > count)
        return QString();
    LogAccessItem item;
    switch (boundary) {
    case QAccessible::NoBoundary:
        if (side == LogAccessSide::At)
            item = {0, count};
        break;
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        item = lineItem(text, offset, side);
        break;
    default:
        if (count > 0)
            item = pieceItem(text, offset, side, boundary);
        break;
    }
    if (!item.found())
        return QString();
    *start = item.start;
    *end = item.end;
    return text.text(item.start, item.end);
}

QString LogAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    return boundaryText(LogAccessSide::Before, offset, boundaryType, startOffset, endOffset);
}

QString LogAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                    int* startOffset, int* endOffset) const {
    return boundaryText(LogAccessSide::At, offset, boundaryType, startOffset, endOffset);
}

QString LogAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int* startOffset, int* endOffset) const {
    return boundaryText(LogAccessSide::After, offset, boundaryType, startOffset, endOffset);
}
