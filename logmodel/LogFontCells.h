#pragma once

// The log's grid: the fixed-pitch font's cell size and how many cells a character takes. ASCII
// takes one cell; any other character takes as many as its real advance needs (CJK two), and a
// combining mark none. Widths are measured once per character and font.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>

#include <array>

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
    // Whether every character `other` has measured takes as many cells here as there: lines
    // measured with `other` are then as wide in this font, and only their rows need recounting.
    bool measuresAs(const LogFontCells& other) const;
    // The font's glyphs for printable ASCII, looked up once so that a run of them is drawn as
    // glyphs on the grid without shaping: glyph 0 where the font has none (or one wider than a
    // cell), so such text goes the ordinary way.
    const QRawFont& rawFont() const { return rawFont_; }
    quint32 asciiGlyph(char16_t ch) const { return ch < 128 ? asciiGlyphs_[ch] : 0; }
    // Whether the glyph of ASCII `ch` puts any ink down: false for a blank that draws nothing,
    // which a run of glyphs can leave out.
    bool asciiInked(char16_t ch) const { return ch != u' ' || blankInked_; }
    // The font in bold, in italics or both, where the font has that face at the same pitch (so
    // text keeps its cells); the plain font for what it lacks.
    const QFont& styledFont(bool bold, bool italic) const {
        return variants_[(bold && hasBold_ ? 1 : 0) | (italic && hasItalic_ ? 2 : 0)];
    }
    bool hasBold() const { return hasBold_; }
    bool hasItalic() const { return hasItalic_; }

private:
    QFont font_;
    QFontMetricsF metrics_;
    qreal cellWidth_;
    int rowHeight_;
    int ascent_;
    mutable QHash<char32_t, quint8> cache_;
    QRawFont rawFont_;
    std::array<quint32, 128> asciiGlyphs_{};
    std::array<QFont, 4> variants_; // plain, bold, italic, both
    bool blankInked_ = true;
    bool hasBold_ = false;
    bool hasItalic_ = false;
};
