#include "LogLine.h"

#include "LogHexDump.h"
#include "LogText.h"

#include <algorithm>

namespace {

constexpr int kTabStop = 8;
constexpr int kDumpBytes = logHexDump::kRowBytes;
constexpr int kDumpFrame = logHexDump::kRowFrame;

bool isPrintableAscii(QChar ch) {
    return ch.unicode() >= 0x20 && ch.unicode() < 0x7f;
}

// Cells an ASCII byte takes that starts at cell `width` of its line: a control but the tab shows
// as its caret notation (LogText.h).
int asciiCells(uchar byte, int width) {
    if (byte == '\t')
        return kTabStop - width % kTabStop;
    return byte < 0x20 || byte == 0x7f ? 2 : 1;
}

} // namespace

quint16 LogLine::measure(QByteArrayView bytes, const LogFontCells& cells, int* textUnits) {
    // Most lines are printable ASCII, one cell a byte, and other controls than a tab two: one
    // pass tells them.
    const LogByteCounts counts = logCountBytes(bytes);
    if (counts.beyondAscii) {
        const LogLine line(bytes, cells, 1 << 30);
        if (textUnits)
            *textUnits = int(line.text().size());
        return quint16(kFontBit | qMin<int>(line.width(), kWidthLimit));
    }
    int width = int(bytes.size()) + int(counts.controls);
    if (counts.tabs != 0) {
        width = 0;
        for (const char c : bytes)
            width += asciiCells(uchar(c), width);
    }
    // Each control but a tab is two characters of caret notation in the text.
    if (textUnits)
        *textUnits = int(bytes.size()) + int(counts.controls - counts.tabs);
    return quint16(qMin<int>(width, kWidthLimit));
}

int LogLine::nominalRows(quint16 code, int columns, int prefixCells) {
    const int width = (code & kWidthLimit) + prefixCells;
    return width == 0 ? 1 : (width + columns - 1) / columns;
}

int LogLine::rows(QByteArrayView bytes, quint16 code, const LogFontCells& cells, int columns,
                  QStringView prefix) {
    if (rowsAreNominal(code))
        return nominalRows(code, columns, int(prefix.size()));
    return LogLine(bytes, cells, columns, prefix).rows();
}

int LogLine::hexRows(qsizetype bytes, int columns, int prefixCells) {
    columns = qMax(1, columns);
    auto rowsFor = [columns](qsizetype cells) {
        return cells == 0 ? 1 : int((cells + columns - 1) / columns);
    };
    if (bytes == 0)
        return rowsFor(prefixCells);
    const qsizetype dumpRows = (bytes + kDumpBytes - 1) / kDumpBytes;
    const qsizetype lastCells = kDumpFrame + (bytes - kDumpBytes * (dumpRows - 1));
    if (dumpRows == 1)
        return rowsFor(prefixCells + lastCells);
    return rowsFor(prefixCells + kDumpFrame + kDumpBytes) +
           int(dumpRows - 2) * rowsFor(kDumpFrame + kDumpBytes) + rowsFor(lastCells);
}

LogLine::LogLine(QByteArrayView bytes, const LogFontCells& cells, int columns, QStringView prefix)
    : LogLine(prefix.isEmpty() ? logText(bytes) : prefix.toString() + logText(bytes), cells,
              columns, int(prefix.size()), Breaks::None) {}

LogLine::LogLine(const LogShownText& shown, const LogFontCells& cells, int columns,
                 QStringView prefix)
    : LogLine(shown.bytes(), cells, columns, prefix) {
    setStyles(shown, int(prefix.size()));
}

LogLine LogLine::hexDump(QByteArrayView bytes, const LogFontCells& cells, int columns,
                         QStringView prefix) {
    return LogLine(prefix.toString() + logHexDump::text(bytes), cells, columns, int(prefix.size()),
                   Breaks::AtNewline);
}

LogLine::LogLine(QString text, const LogFontCells& cells, int columns, int prefixLength,
                 Breaks breaks)
    : text_(std::move(text)), columns_(qMax(1, columns)) {
    layOut(cells, prefixLength, breaks);
}

// Runs of plain style are left out, so a line without colours costs nothing more to paint.
void LogLine::setStyles(const LogShownText& shown, int prefixLength) {
    const QByteArrayView bytes = shown.bytes();
    LogStyle last;
    for (const LogStyledRun& run : shown.runs()) {
        if (run.style == last)
            continue;
        const int at = logTextUnits(bytes.first(run.shown));
        styles_.push_back({prefixLength + at, run.style});
        last = run.style;
    }
    if (!styles_.empty() && styles_.front().style.isPlain())
        styles_.erase(styles_.begin());
}

void LogLine::layOut(const LogFontCells& cells, int prefixLength, Breaks breaks) {
    rowStarts_.push_back(0);
    glyphs_.reserve(size_t(text_.size()));
    drawn_.reserve(text_.size());
    for (int pos = 0; pos < text_.size();) {
        if (pos == prefixLength)
            tabOrigin_ = width_;
        if (breaks == Breaks::AtNewline && text_.at(pos) == u'\n') {
            breakRow(pos++);
            continue;
        }
        if (isPrintableAscii(text_.at(pos))) {
            pos = addPrintableRun(pos, prefixLength);
            continue;
        }
        char32_t ch = text_.at(pos).unicode();
        int len = 1;
        if (QChar::isHighSurrogate(ch) && pos + 1 < text_.size() &&
            text_.at(pos + 1).isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(text_.at(pos), text_.at(pos + 1));
            len = 2;
        }
        addCharacter(pos, len, ch, cells);
        pos += len;
    }
}

// Nearly every character a board sends is printable ASCII, shown as itself in one cell: a run of
// them goes into drawn() at once and takes its glyphs without a picture to build, up to the end
// of the prefix, where tab stops start counting.
int LogLine::addPrintableRun(int pos, int prefixLength) {
    int end = pos + 1;
    while (end < text_.size() && end != prefixLength && isPrintableAscii(text_.at(end)))
        ++end;
    drawn_.append(QStringView(text_).mid(pos, end - pos));
    for (int at = pos; at < end; ++at) {
        if (column_ + 1 > columns_ && column_ > 0) {
            rowStarts_.push_back(int(glyphs_.size()));
            column_ = 0;
        }
        glyphs_.push_back(
            LogGlyph{at, 1, int(drawn_.size()) - (end - at), 1, rows() - 1, column_, 1, false});
        ++column_;
    }
    width_ += end - pos;
    return end;
}

void LogLine::addCharacter(int textPos, int textLen, char32_t ch, const LogFontCells& cells) {
    if (ch == '\t') {
        // A tab's blanks take one cell each, so they wrap like the text around them.
        const QChar blank(u' ');
        for (int cell = kTabStop - (width_ - tabOrigin_) % kTabStop; cell > 0; --cell)
            addGlyph(textPos, textLen, QStringView(&blank, 1), 1, true);
        return;
    }
    const int wide = cells.cellsOf(ch);
    if (wide == 0 && !glyphs_.empty() && !glyphs_.back().picture &&
        glyphs_.back().textPos + glyphs_.back().textLen == textPos) {
        glyphs_.back().textLen += textLen;
        glyphs_.back().drawnLen += textLen;
        drawn_.append(text_.mid(textPos, textLen));
        return;
    }
    addGlyph(textPos, textLen, QStringView(text_).mid(textPos, textLen), qMax(1, wide), false);
}

// A row ends here whatever room is left: the break is a glyph of no cells, where the caret stands
// at the end of its row.
void LogLine::breakRow(int textPos) {
    glyphs_.push_back(LogGlyph{textPos, 1, int(drawn_.size()), 0, rows() - 1, column_, 0, true});
    rowStarts_.push_back(int(glyphs_.size()));
    column_ = 0;
}

void LogLine::addGlyph(int textPos, int textLen, QStringView picture, int cells, bool isPicture) {
    if (column_ + cells > columns_ && column_ > 0) {
        rowStarts_.push_back(int(glyphs_.size()));
        column_ = 0;
    }
    glyphs_.push_back(LogGlyph{textPos, textLen, int(drawn_.size()), int(picture.size()),
                               rows() - 1, column_, cells, isPicture});
    drawn_.append(picture);
    column_ += cells;
    width_ += cells;
}

void LogLine::rowGlyphs(int row, int* first, int* last) const {
    *first = rowStarts_[size_t(row)];
    *last = row + 1 < rows() ? rowStarts_[size_t(row) + 1] : int(glyphs_.size());
}

int LogLine::positionAt(int row, qreal cell) const {
    int first = 0;
    int last = 0;
    rowGlyphs(qBound(0, row, rows() - 1), &first, &last);
    int end = first < last ? glyphs_[size_t(first)].textPos : text_.size();
    for (int i = first; i < last;) {
        const LogGlyph& start = glyphs_[size_t(i)];
        int j = i;
        while (j + 1 < last && glyphs_[size_t(j) + 1].textPos == start.textPos)
            ++j;
        const LogGlyph& stop = glyphs_[size_t(j)];
        if (cell < (start.column + stop.column + stop.cells) / 2.0)
            return start.textPos;
        end = start.textPos + start.textLen;
        i = j + 1;
    }
    return row + 1 >= rows() ? int(text_.size()) : end;
}

QPoint LogLine::cellOf(int textPos) const {
    const auto at = std::lower_bound(glyphs_.begin(), glyphs_.end(), textPos,
                                     [](const LogGlyph& g, int pos) { return g.textPos < pos; });
    if (at != glyphs_.end())
        return QPoint(at->column, at->row);
    if (glyphs_.empty())
        return QPoint(0, 0);
    return QPoint(glyphs_.back().column + glyphs_.back().cells, glyphs_.back().row);
}
