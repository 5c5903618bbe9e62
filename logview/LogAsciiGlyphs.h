#pragma once

// Printable ASCII on the log's grid, drawn as Qt's text drawing draws it but at a fraction of its
// cost. A screen of log rows is mostly glyphs, and Qt blends each glyph's coverage into the image
// one pixel at a time; here each glyph's coverage, as Qt lays it down at each of the 64 positions
// within a pixel, is taken once from Qt's own drawing, and blended into the painter's image four
// or eight pixels at a time with Qt's arithmetic, so the pixels are the same.
//
// That holds only where Qt's drawing is the plain blend of a grey coverage: once per font both
// ways are compared on every glyph, and a font or desktop where they differ (sub-pixel or
// gamma-corrected text) keeps Qt's drawing. A painter whose image cannot be reached (another paint
// engine, a scaled or clipped painter, a pen that is not opaque) gets Qt's drawing too.
//
// Cost: a glyph's coverage is taken the first time it is drawn at a position within a pixel,
// about as dear as Qt's drawing of it, and kept: about 150 bytes at a 14 pixel font, at most
// 95 glyphs x 64 positions.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRawFont>

#include <array>
#include <vector>

class LogFontCells;

class LogAsciiGlyphs {
public:
    // Draws in the font and grid of `cells`.
    explicit LogAsciiGlyphs(const LogFontCells& cells);

    // Draws `count` characters `chars`, each printable ASCII with a glyph in the font
    // (LogFontCells::asciiGlyph), the first with its baseline origin at `origin` and each next a
    // cell further on, in `pen`.
    void draw(QPainter& painter, QPointF origin, const char16_t* chars, int count,
              const QColor& pen) const;
    // The same through Qt's glyph runs: the pixels draw() gives.
    void drawThroughQt(QPainter& painter, QPointF origin, const char16_t* chars, int count) const;
    // Whether draw() blends the glyphs itself where the painter allows it: Qt's drawing was found
    // to give the same pixels.
    bool blendsItself() const;

private:
    static constexpr int kFirst = 0x20;
    static constexpr int kCount = 0x7f - kFirst;
    static constexpr int kPositions = 64; // Qt places glyphs in 64ths of a pixel

    // A glyph's coverage at one position: `width` x `height` bytes from `offset` of the arena,
    // rows padded to a multiple of four; its top left pixel relative to the pixel of its origin.
    // Kept small: a run goes through one of these a glyph.
    struct Coverage {
        enum State : quint8 { Missing, Asked, Taken };
        int offset = 0;
        qint16 left = 0;
        qint16 top = 0;
        qint16 width = 0;
        qint16 height = 0;
        qint16 stride = 0;
        State state = Missing;
    };

    enum class Check { NotYet, Same, Differs };

    // The image `painter` paints on and the pixel offset of its logical origin in it, where
    // glyphs can be blended into it directly; null where not.
    static QImage* imageOf(QPainter& painter, const QColor& pen, QPainter::RenderHints hints,
                           QPoint* offset);
    bool blendInto(QImage& image, QPoint offset, const QRegion& clip, QPointF origin,
                   const char16_t* chars, int count, QRgb pen) const;
    void blendGlyph(uchar* bits, qsizetype stride, const Coverage& c, QRect glyph, QRect area,
                    QRgb pen) const;
    // Takes the coverage of `count` glyphs at positions, `asked` being their indexes in coverage_.
    bool take(const int* asked, int count) const;
    bool takeEach(const int* asked, int count) const;
    void check() const;

    quint32 glyphOf(char16_t ch) const { return ch < 128 ? glyphs_[ch] : 0; }

    QRawFont font_;
    std::array<quint32, 128> glyphs_;
    qreal cellWidth_;
    int ascent_;
    int rowHeight_;
    mutable Check check_ = Check::NotYet;
    mutable QPainter::RenderHints hints_;    // a new painter's, which the coverage is taken with
    mutable std::vector<Coverage> coverage_; // by position, then character from kFirst
    mutable std::vector<uchar> arena_;
    mutable QImage scratch_;
};
