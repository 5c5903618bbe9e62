/*
 * Works out the grid a font is drawn on and how many cells a character fills. The constructor
 * settles what is fixed for the font: the cell and row size, the bold and italic faces that keep
 * the pitch, and the ASCII glyphs that can be placed directly. Other characters are measured on
 * first use by cellsOf and cached, and measuresAs replays one object's cache against another font.
 */
#include "LogFontCells.h"

#include <QChar>
#include <QFontInfo>
#include <QImage>
#include <QString>

#include <cmath>

namespace {
// Whether glyph `glyph` of `font` covers any pixel, as Qt renders it.
bool hasInk(const QRawFont& font, quint32 glyph) {
    const QImage coverage = font.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing);
    for (int y = 0; y < coverage.height(); ++y)
        for (int x = 0; x < coverage.width(); ++x)
            if (qAlpha(coverage.pixel(x, y)) != 0 || qGray(coverage.pixel(x, y)) != 0)
                return true;
    return false;
}
} // namespace

LogFontCells::LogFontCells(const QFont& font)
    : font_(font), metrics_(font), cellWidth_(qMax<qreal>(1, metrics_.horizontalAdvance(u'M'))),
      rowHeight_(qMax(1, int(std::ceil(metrics_.lineSpacing())))),
      ascent_(int(std::ceil(metrics_.ascent()))), rawFont_(QRawFont::fromFont(font)) {
    // Bit 0 of the index is bold and bit 1 italic, so 3 is both; styledFont builds its index the
    // same way.
    for (size_t i = 0; i < variants_.size(); ++i) {
        variants_[i] = font;
        variants_[i].setBold(i & 1);
        variants_[i].setItalic(i & 2);
    }
    auto keepsPitch = [this](const QFont& variant) {
        return qAbs(QFontMetricsF(variant).horizontalAdvance(u'M') - cellWidth_) <= 0.01;
    };
    hasBold_ = QFontInfo(variants_[1]).bold() && keepsPitch(variants_[1]);
    hasItalic_ = QFontInfo(variants_[2]).italic() && keepsPitch(variants_[2]);
    // Without a valid raw font the glyph table stays 0 and blankInked_ stays true.
    if (!rawFont_.isValid())
        return;
    QChar printable[0x7f - 0x20];
    for (int ch = 0x20; ch < 0x7f; ++ch)
        printable[ch - 0x20] = QChar(ch);
    int count = 0x7f - 0x20;
    rawFont_.glyphIndexesForChars(printable, count, &asciiGlyphs_[0x20], &count);
    // Only a font whose ASCII advances are all one cell can be drawn from positions of ours.
    for (int ch = 0x20; ch < 0x7f; ++ch)
        if (qAbs(metrics_.horizontalAdvance(QChar(ch)) - cellWidth_) > 0.01)
            asciiGlyphs_[size_t(ch)] = 0;
    blankInked_ = hasInk(rawFont_, asciiGlyphs_[size_t(' ')]);
}

int LogFontCells::cellsOf(char32_t ch) const {
    const auto cached = cache_.constFind(ch);
    if (cached != cache_.constEnd())
        return *cached;
    int cells = 1;
    const QChar::Category category = QChar::category(ch);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
        category == QChar::Other_Format) {
        cells = 0;
    } else {
        // An advance of 2.05 cells gives ceil(1.95) = 2, one of 1.2 gives ceil(1.1) = 2, and a
        // zero advance is raised to 1.
        const qreal advance = metrics_.horizontalAdvance(QString::fromUcs4(&ch, 1));
        // A glyph a hair wider than a cell (rounding in a fallback font) still takes one cell.
        cells = qBound(1, int(std::ceil(advance / cellWidth_ - 0.1)), 8);
    }
    cache_.insert(ch, quint8(cells));
    return cells;
}

bool LogFontCells::measuresAs(const LogFontCells& other) const {
    // An empty cache in `other` agrees with any font.
    for (auto it = other.cache_.constBegin(); it != other.cache_.constEnd(); ++it)
        if (cellsOf(it.key()) != it.value())
            return false;
    return true;
}
