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

// The row of line `line` that holds `offset` (a line's text holds '\n's only where it shows as
// rows of its own: a dump's), with the '\n' after it; the whole line for a line of one row.
LogAccessItem rowItem(const LogAccessText& text, int line, int offset) {
    const int start = text.lineStart(line);
    const int end = line + 1 < text.offsets().lines() ? text.lineStart(line + 1) : text.count();
    const QString whole = text.text(start, text.lineEnd(line));
    const qsizetype column = qBound(0, offset - start, int(whole.size()));
    const qsizetype before = column > 0 ? whole.lastIndexOf(u'\n', column - 1) : -1;
    const qsizetype after = whole.indexOf(u'\n', column);
    return {start + int(before + 1), after < 0 ? end : start + int(after + 1)};
}

LogAccessItem lineItem(const LogAccessText& text, int offset, LogAccessSide side) {
    const int lines = text.offsets().lines();
    if (lines == 0)
        return LogAccessItem();
    const int line = text.positionOf(offset).line;
    if (line < text.firstLine())
        return LogAccessItem();
    const LogAccessItem at = rowItem(text, line, offset);
    switch (side) {
    case LogAccessSide::At:
        return at;
    case LogAccessSide::Before:
        if (at.start == 0)
            return LogAccessItem();
        return rowItem(text, text.positionOf(at.start - 1).line, at.start - 1);
    case LogAccessSide::After:
        // The text's last row ends at its end; an empty last line still follows a row's '\n'.
        if (line == lines - 1 && at.end == text.count())
            return LogAccessItem();
        return rowItem(text, line + (at.end == text.lineStart(line + 1) ? 1 : 0), at.end);
    }
    return LogAccessItem();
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
