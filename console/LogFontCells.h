#pragma once

// The log's grid: the fixed-pitch font's cell size and how many cells a character takes. ASCII
// takes one cell; any other character takes as many as its real advance needs (CJK two), and a
// combining mark none. Widths are measured once per character and font.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

class LogFontCells {
public:
    explicit LogFontCells(const QFont& font = QFont());

    const QFont& font() const { return font_; }
    qreal cellWidth() const { return cellWidth_; }
    int rowHeight() const { return rowHeight_; }
    int ascent() const { return ascent_; }
    // Cells character `ch` takes when it is printable and not ASCII: 0 for a mark drawn over the
    // character before it, else at least 1.
    int cellsOf(char32_t ch) const;

private:
    QFont font_;
    QFontMetricsF metrics_;
    qreal cellWidth_;
    int rowHeight_;
    int ascent_;
    mutable QHash<char32_t, quint8> cache_;
};
