#include "LogLayout.h"

#include "LogArrival.h"
#include "LogText.h"

#include <algorithm>

LogLayout::LogLayout(const LogStore& store, const LogRows& rows, const LogFontCells& cells)
    : store_(store), rows_(rows), cells_(cells) {}

QString LogLayout::lineText(int line) const {
    if (line < 0 || line >= store_.count())
        return QString();
    return prefixOf(line) + logText(store_.bytes(line));
}

QString LogLayout::wholeText() const {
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

int LogLayout::rowsOf(int line) const {
    const quint16 code = store_.widthCode(line);
    if (LogLine::rowsAreNominal(code))
        return LogLine::nominalRows(code, rows_.columns(), prefixLength(line));
    return layoutOf(line).rows();
}

QPoint LogLayout::cellOf(int line, int column) const {
    return layoutOf(line).cellOf(column);
}

int LogLayout::columnAt(int line, int row, int cell) const {
    return layoutOf(line).positionAt(row, cell);
}

LogLine LogLayout::layoutOf(int line) const {
    return LogLine(store_.bytes(line), cells_, rows_.columns(), prefixOf(line));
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
    const QByteArrayView head = bytes.first(byte);
    const bool ascii =
        std::all_of(head.begin(), head.end(), [](char c) { return uchar(c) < 0x80; });
    return prefixLength(line) + (ascii ? byte : int(logText(head).size()));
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
        rows += at.row + 1;
        at = RowPos{at.line - 1, rowsOf(at.line - 1) - 1};
    }
    return at;
}

qint64 LogLayout::rowsBetween(RowPos from, RowPos to, qint64 limit) const {
    if (from.line == to.line)
        return to.row - from.row;
    qint64 rows = rowsOf(from.line) - from.row;
    for (int line = from.line + 1; line < to.line && rows < limit; ++line)
        rows += rowsOf(line);
    return rows + to.row;
}

LogLayout::RowPos LogLayout::endTop(int pageRows) const {
    int need = pageRows;
    for (int line = store_.count() - 1; line >= 0; --line) {
        const int rows = rowsOf(line);
        if (rows >= need)
            return RowPos{line, rows - need};
        need -= rows;
    }
    return RowPos();
}
