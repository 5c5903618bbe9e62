/*
 * Shows the index's 64-bit offsets over the whole log as int offsets into a window of at most
 * limit_ units. base() is the distance between the two: methods given an offset add it, and
 * exposed() takes it off again and clamps the result. The window is not stored but worked out from
 * the index on each call, so it follows lines as they are counted in or out.
 */
#include "LogAccessText.h"

LogAccessText::LogAccessText(const LogStore& store, const LogUnitSums& units, LineText lineText,
                             qint64 limit)
    : lineText_(std::move(lineText)), offsets_(store, units), limit_(qMax<qint64>(1, limit)) {}

int LogAccessText::firstLine() const {
    const qint64 length = offsets_.length();
    if (length <= limit_)
        return 0;
    // A last line longer than the limit on its own is the text, cut at the limit.
    return qMin(offsets_.firstLineFrom(length - limit_), offsets_.lines() - 1);
}

qint64 LogAccessText::base() const {
    const int first = firstLine();
    return first == 0 ? 0 : offsets_.lineStart(first);
}

int LogAccessText::count() const {
    return int(qMin(limit_, offsets_.length() - base()));
}

int LogAccessText::exposed(qint64 offset) const {
    return int(qBound<qint64>(0, offset - base(), qint64(count())));
}

QString LogAccessText::text(int start, int end) const {
    start = qMax(0, start);
    end = qMin(end, count());
    if (start >= end)
        return QString();
    QString text;
    text.reserve(end - start);
    const qint64 at = base() + start;
    int line = offsets_.lineAt(at);
    qsizetype column = qsizetype(at - offsets_.lineStart(line));
    // lineText_ must give exactly the units the index counted for a line, or what follows it
    // shifts. Only the first line is entered at a column.
    while (text.size() < end - start) {
        const QString whole = lineText_(line++);
        text += QStringView(whole).mid(column, end - start - text.size());
        if (text.size() < end - start)
            text += u'\n';
        column = 0;
    }
    return text;
}

int LogAccessText::lineStart(int line) const {
    if (offsets_.lines() == 0 || line < firstLine())
        return 0;
    if (line >= offsets_.lines())
        return count();
    return exposed(offsets_.lineStart(line));
}

int LogAccessText::lineEnd(int line) const {
    if (offsets_.lines() == 0 || line < firstLine())
        return 0;
    if (line >= offsets_.lines())
        return count();
    // lineLength leaves the '\n' out, so this is the offset of the '\n' itself, or count() for the
    // last line.
    return exposed(offsets_.lineStart(line) + offsets_.lineLength(line));
}

LogView::TextPos LogAccessText::positionOf(int offset) const {
    if (offsets_.lines() == 0)
        return LogView::TextPos();
    const qint64 at = base() + qBound(0, offset, count());
    const int line = offsets_.lineAt(at);
    return {line, int(at - offsets_.lineStart(line))};
}

int LogAccessText::offsetOf(LogView::TextPos pos) const {
    if (offsets_.lines() == 0 || pos.line < firstLine())
        return 0;
    if (pos.line >= offsets_.lines())
        return count();
    const qint64 start = offsets_.lineStart(pos.line);
    // The column is clamped before it is added, or one past the line's end would land in the next
    // line.
    return exposed(start + qBound(0, pos.column, offsets_.lineLength(pos.line)));
}
