/*
 * Turns stored lines into shown text, rows and columns, and maps stored bytes to and from those
 * columns. The text mode comes from the rows object, so text, widths and row counts change
 * together. Most questions about one line build a fresh layout of it from its shown bytes and its
 * prefix. Moving over many lines relies on rowsOf(), which skips that work where the row count
 * follows from the width, and whole-log lengths come from sums kept for each chunk.
 */
#include "LogLayout.h"

#include "LogArrival.h"
#include "LogHexDump.h"
#include "LogText.h"

#include <algorithm>

LogLayout::LogLayout(const LogStore& store, const LogRows& rows, const LogUnitSums& units,
                     const LogFontCells& cells)
    : store_(store), rows_(rows), units_(units), cells_(cells) {}

QString LogLayout::lineText(int line) const {
    if (line < 0 || line >= store_.count())
        return QString();
    if (textMode() == LogTextMode::Hex)
        return prefixOf(line) + logHexDump::text(store_.bytes(line));
    return prefixOf(line) + logText(shownTextOf(line).bytes());
}

LogShownText LogLayout::shownTextOf(int line) const {
    const LogTextMode mode = textMode();
    // The dump is made from the stored bytes themselves, so hex mode asks for the raw text here.
    return store_.shownText(line, mode == LogTextMode::Hex ? LogTextMode::Raw : mode);
}

QString LogLayout::wholeText() const {
    QString text;
    // textLength() must agree with appendText() on breaks and prefixes for this one reservation to
    // fit the text.
    text.reserve(qsizetype(textLength(0, store_.count())));
    appendText(text, 0, store_.count());
    return text;
}

qint64 LogLayout::textLength(int from, int to) const {
    if (from >= to)
        return 0;
    const qint64 prefix = arrivalShown_ ? kArrivalPrefixLength : 0;
    qint64 length = (to - from) - (from == 0 ? 1 : 0); // the line breaks
    for (int line = from; line < to;) {
        const int index = store_.chunkOf(line);
        const int chunkFirst = store_.chunkFirstLine(index);
        const int chunkEnd = chunkFirst + store_.chunkLines(index);
        if (line == chunkFirst && chunkEnd <= to) {
            // Prefixes are not part of the summed units, and lines without an arrival time have
            // none, so they are added for the arrived lines alone.
            length += units_.units(store_, index, textMode()) + store_.arrivedLines(index) * prefix;
            line = chunkEnd;
            continue;
        }
        // The chunk is covered in part: its lines are measured one by one, and `line` is left at
        // the next chunk or at `to`.
        for (const int end = qMin(to, chunkEnd); line < end; ++line)
            length += lineText(line).size();
    }
    return length;
}

// One buffer for all the lines: copying ten million lines costs a few allocations, not one per
// line; the board's style is followed from line to line, not looked up for each.
void LogLayout::appendText(QString& text, int from, int to, LogEscapeState* style) const {
    const bool hex = textMode() == LogTextMode::Hex;
    const bool styled = textMode() == LogTextMode::Styled;
    LogEscapeState own;
    if (!style) {
        own = store_.styleAt(from);
        style = &own;
    }
    QChar prefix[kArrivalPrefixLength];
    for (int i = from; i < to; ++i) {
        // Tests the line's place in the log, not in the range, so that texts appended for
        // adjoining ranges join up without a missing or doubled break.
        if (i > 0)
            text += u'\n';
        if (arrivalShown_ && store_.arrival(i) != LogStore::kNoArrival)
            text.append(prefix, writeArrivalPrefix(prefix, store_.arrival(i)) - prefix);
        const QByteArrayView bytes = store_.bytes(i);
        if (hex)
            logHexDump::append(text, bytes);
        else if (styled && store_.isReceived(i))
            logAppendText(text, LogShownText::styled(bytes, *style).bytes());
        else
            logAppendText(text, bytes);
        // Comes after the line is written, since styling needs the state at the line's start. It
        // runs in every mode, so a caller can pass the same state on to the next range.
        store_.followStyle(i, *style);
    }
}

int LogLayout::rowsOf(int line) const {
    const LogRows::Line counted = rows_.lineOf(store_, line);
    // Nominal rows come from the line's width without laying it out, which keeps the walks over
    // many lines below cheap.
    if (rows_.rowsAreNominal(counted))
        return rows_.nominalRows(counted);
    return layoutOf(line).rows();
}

bool LogLayout::isLoose(int line) const {
    return shownWidthCode(line) & LogLine::kFontBit;
}

quint16 LogLayout::shownWidthCode(int line) const {
    switch (textMode()) {
    case LogTextMode::Styled:
        return rows_.widthCode(line);
    case LogTextMode::Raw:
        return rows_.rawWidthCode(line);
    case LogTextMode::Hex:
        break;
    }
    return LogLine::kWidthLimit;
}

QPoint LogLayout::cellOf(int line, int column) const {
    return layoutOf(line).cellOf(column);
}

int LogLayout::columnAt(int line, int row, int cell) const {
    return layoutOf(line).positionAt(row, cell);
}

LogLine LogLayout::layoutOf(int line) const {
    if (textMode() == LogTextMode::Hex)
        return LogLine::hexDump(store_.bytes(line), cells_, rows_.columns(), prefixOf(line));
    return LogLine(shownTextOf(line), cells_, rows_.columns(), prefixOf(line));
}

QString LogLayout::prefixOf(int line) const {
    if (!arrivalShown_)
        return QString();
    const qint64 arrival = store_.arrival(line);
    return arrival == LogStore::kNoArrival ? QString() : arrivalPrefix(arrival);
}

int LogLayout::prefixLength(int line) const {
    return arrivalShown_ && store_.arrival(line) != LogStore::kNoArrival ? kArrivalPrefixLength : 0;
}

int LogLayout::columnOfByte(int line, QByteArrayView bytes, int byte) const {
    byte = qBound(0, byte, int(bytes.size()));
    if (textMode() == LogTextMode::Hex)
        return prefixLength(line) + logHexDump::columnOfByte(byte, bytes.size());
    const LogShownText shown = shownTextOf(line);
    if (shown.hidesBytes()) {
        bytes = shown.bytes();
        // Both the bytes and the offset switch to the shown text here; a stored offset applied to
        // the shorter shown bytes would point too far along.
        byte = int(shown.shownOffset(byte));
    }
    return prefixLength(line) + logTextUnits(bytes.first(byte));
}

LogTextPos LogLayout::positionOfByte(int line, int byte) const {
    if (line < 0 || line >= store_.count())
        return LogSelection::clamp(*this, {line, 0});
    return {line, columnOfByte(line, store_.bytes(line), byte)};
}

int LogLayout::byteOfPosition(LogTextPos pos) const {
    pos = LogSelection::clamp(*this, pos);
    if (store_.count() == 0)
        return 0;
    const QByteArrayView bytes = store_.bytes(pos.line);
    // The first byte whose text before it reaches the column.
    int low = 0;
    int high = int(bytes.size());
    // Halving relies on columnOfByte() not falling as the byte grows. Bytes that share a column,
    // such as hidden ones, resolve to the first of them, and a column inside the prefix gives byte
    // 0.
    while (low < high) {
        const int mid = (low + high) / 2;
        if (columnOfByte(pos.line, bytes, mid) < pos.column)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

LogLayout::RowPos LogLayout::stepRows(RowPos at, qint64 rows) const {
    const int lastLine = store_.count() - 1;
    while (rows > 0) {
        const int lineRows = rowsOf(at.line);
        if (at.row + rows < lineRows) {
            at.row += int(rows);
            break;
        }
        if (at.line == lastLine) {
            at.row = lineRows - 1;
            break;
        }
        // Uses up the rest of this line, including the step onto the next one. From row 1 of a
        // 3-row line, 4 rows on leaves 2 to go from row 0 of the next line.
        rows -= lineRows - at.row;
        at = RowPos{at.line + 1, 0};
    }
    while (rows < 0) {
        if (at.row + rows >= 0) {
            at.row += int(rows);
            break;
        }
        if (at.line == 0) {
            at.row = 0;
            break;
        }
        // The extra one is the step onto the last row of the line before: from row 1, going back 3
        // leaves 1 more row to go back from there.
        rows += at.row + 1;
        at = RowPos{at.line - 1, rowsOf(at.line - 1) - 1};
    }
    return at;
}

qint64 LogLayout::rowsBetween(RowPos from, RowPos to, qint64 limit) const {
    if (from.line == to.line)
        return to.row - from.row;
    qint64 rows = rowsOf(from.line) - from.row;
    // Stopping at `limit` keeps far-apart places cheap, but the result is then only a count that
    // has reached the limit, not the true distance. `from` must not be below `to`.
    for (int line = from.line + 1; line < to.line && rows < limit; ++line)
        rows += rowsOf(line);
    return rows + to.row;
}

LogLayout::RowPos LogLayout::endTop(int pageRows) const {
    int need = pageRows;
    for (int line = store_.count() - 1; line >= 0; --line) {
        const int rows = rowsOf(line);
        // For a page of 10 rows and lines of 4, 3 and 5 rows counted from the end, 3 rows are
        // still needed at the third, so the page starts at its row 2. A log shorter than the page
        // starts at its top.
        if (rows >= need)
            return RowPos{line, rows - need};
        need -= rows;
    }
    return RowPos();
}
