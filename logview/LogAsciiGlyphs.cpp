#include "LogAsciiGlyphs.h"

#include "LogFontCells.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QVarLengthArray>

#include <climits>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// x * a / 255 on each 8-bit channel of a pixel, rounded as Qt's raster engine rounds it.
inline quint32 byteMul(quint32 x, quint32 a) {
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return quint32(t) | quint32(t >> 24);
}

// The opaque `pen` laid over `dst` at coverage `cov`, as Qt blends a glyph's coverage.
inline quint32 blendPixel(quint32 dst, quint32 pen, quint32 cov) {
    return byteMul(pen, cov) + byteMul(dst, 255 - cov);
}

// Rows `top` .. `bottom` of an image of `stride` bytes a row, `width` pixels from `left`, blended
// with the coverage rows at `coverage`, `coverageStride` bytes apart, in `pen`.
struct BlendRows {
    uchar* bits;
    qsizetype stride;
    const uchar* coverage;
    int coverageStride;
    int left;
    int top;
    int bottom;
    int width;
    quint32 pen;

    quint32* row(int y) const { return reinterpret_cast<quint32*>(bits + y * stride) + left; }
    const uchar* coverageRow(int y) const { return coverage + (y - top) * coverageStride; }
};

// Blends pixels `i` .. `count`-1 one at a time.
inline void blendEach(quint32* dst, const uchar* cov, int i, int count, quint32 pen) {
    for (; i < count; ++i)
        if (cov[i] != 0)
            dst[i] = blendPixel(dst[i], pen, cov[i]);
}

#if defined(__SSE2__)
// byteMul on eight 16-bit channels at once: the same sums, so the same roundings.
inline __m128i byteMul8(__m128i x, __m128i a) {
    const __m128i t = _mm_mullo_epi16(x, a);
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}

// Blends pixels from `i` on four at a time while four are left; returns where it got to.
inline int blendFours(quint32* dst, const uchar* cov, int i, int count, quint32 pen) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i pens = _mm_unpacklo_epi8(_mm_set1_epi32(int(pen)), zero);
    for (; i + 4 <= count; i += 4) {
        quint32 four;
        memcpy(&four, cov + i, 4);
        if (four == 0)
            continue;
        if (four == 0xffffffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_set1_epi32(int(pen)));
            continue;
        }
        // Each pixel's coverage on its four channels, as 16-bit numbers for two pixels a half.
        __m128i spread = _mm_cvtsi32_si128(int(four));
        spread = _mm_unpacklo_epi8(spread, spread);
        spread = _mm_unpacklo_epi16(spread, spread);
        const __m128i covLow = _mm_unpacklo_epi8(spread, zero);
        const __m128i covHigh = _mm_unpackhi_epi8(spread, zero);
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i low =
            _mm_add_epi16(byteMul8(pens, covLow),
                          byteMul8(_mm_unpacklo_epi8(pixels, zero), _mm_sub_epi16(full, covLow)));
        const __m128i high =
            _mm_add_epi16(byteMul8(pens, covHigh),
                          byteMul8(_mm_unpackhi_epi8(pixels, zero), _mm_sub_epi16(full, covHigh)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(low, high));
    }
    return i;
}
#else
inline int blendFours(quint32*, const uchar*, int i, int, quint32) {
    return i;
}
#endif

void blendRows(const BlendRows& rows) {
    for (int y = rows.top; y <= rows.bottom; ++y) {
        quint32* dst = rows.row(y);
        const uchar* cov = rows.coverageRow(y);
        blendEach(dst, cov, blendFours(dst, cov, 0, rows.width, rows.pen), rows.width, rows.pen);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VANTIRO_BLEND_AVX2 1
// byteMul on sixteen 16-bit channels.
__attribute__((target("avx2"))) inline __m256i byteMul16(__m256i x, __m256i a) {
    const __m256i t = _mm256_mullo_epi16(x, a);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80)), 8);
}

// blendRows eight pixels at a time, where the processor has the instructions for it.
__attribute__((target("avx2"))) void blendRowsByEights(const BlendRows& rows) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i pens = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(rows.pen)), zero);
    // Coverage byte i to the four channels of pixel i, pixels 0-3 in the low half, 4-7 in the high.
    const __m256i spreadMask = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4,
                                                4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
    for (int y = rows.top; y <= rows.bottom; ++y) {
        quint32* dst = rows.row(y);
        const uchar* cov = rows.coverageRow(y);
        int i = 0;
        for (; i + 8 <= rows.width; i += 8) {
            quint64 eight;
            memcpy(&eight, cov + i, 8);
            if (eight == 0)
                continue;
            const __m256i spread =
                _mm256_shuffle_epi8(_mm256_set1_epi64x(qint64(eight)), spreadMask);
            const __m256i covLow = _mm256_unpacklo_epi8(spread, zero);
            const __m256i covHigh = _mm256_unpackhi_epi8(spread, zero);
            const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
            const __m256i low = _mm256_add_epi16(
                byteMul16(pens, covLow),
                byteMul16(_mm256_unpacklo_epi8(pixels, zero), _mm256_sub_epi16(full, covLow)));
            const __m256i high = _mm256_add_epi16(
                byteMul16(pens, covHigh),
                byteMul16(_mm256_unpackhi_epi8(pixels, zero), _mm256_sub_epi16(full, covHigh)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                                _mm256_packus_epi16(low, high));
        }
        blendEach(dst, cov, blendFours(dst, cov, i, rows.width, rows.pen), rows.width, rows.pen);
    }
}

bool hasAvx2() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has;
}
#endif

void blend(const BlendRows& rows) {
#if defined(VANTIRO_BLEND_AVX2)
    if (hasAvx2())
        return blendRowsByEights(rows);
#endif
    blendRows(rows);
}

bool isWhole(qreal value) {
    return value == std::floor(value);
}

} // namespace

LogAsciiGlyphs::LogAsciiGlyphs(const LogFontCells& cells)
    : font_(cells.rawFont()), cellWidth_(cells.cellWidth()), ascent_(cells.ascent()),
      rowHeight_(cells.rowHeight()), coverage_(size_t(kPositions) * kCount) {
    for (int ch = 0; ch < 128; ++ch)
        glyphs_[size_t(ch)] = cells.asciiGlyph(char16_t(ch));
}

bool LogAsciiGlyphs::blendsItself() const {
    if (check_ == Check::NotYet)
        check();
    return check_ == Check::Same;
}

void LogAsciiGlyphs::draw(QPainter& painter, QPointF origin, const char16_t* chars, int count,
                          const QColor& pen) const {
    QPoint offset;
    QImage* image = blendsItself() ? imageOf(painter, pen, hints_, &offset) : nullptr;
    if (image) {
        const QRegion clip = painter.paintEngine()->systemClip();
        if (blendInto(*image, offset, clip.isEmpty() ? QRegion(image->rect()) : clip, origin, chars,
                      count, pen.rgba()))
            return;
    }
    drawThroughQt(painter, origin, chars, count);
}

void LogAsciiGlyphs::drawThroughQt(QPainter& painter, QPointF origin, const char16_t* chars,
                                   int count) const {
    QVarLengthArray<quint32, 256> indexes;
    QVarLengthArray<QPointF, 256> positions;
    for (int i = 0; i < count; ++i) {
        indexes.append(glyphOf(chars[i]));
        positions.append(QPointF(i * cellWidth_, 0));
    }
    QGlyphRun run;
    run.setRawFont(font_);
    run.setRawData(indexes.constData(), positions.constData(), int(indexes.size()));
    painter.drawGlyphRun(origin, run);
}

QImage* LogAsciiGlyphs::imageOf(QPainter& painter, const QColor& pen, QPainter::RenderHints hints,
                                QPoint* offset) {
    QPaintEngine* engine = painter.paintEngine();
    if (pen.alpha() != 255 || !engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        !image->isDetached())
        return nullptr;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || !isWhole(transform.dx()) ||
        !isWhole(transform.dy()))
        return nullptr;
    // What the glyphs' coverage was taken with; anything else may draw otherwise.
    if (painter.hasClipping() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.renderHints() != hints)
        return nullptr;
    *offset = QPoint(int(transform.dx()), int(transform.dy()));
    return image;
}

bool LogAsciiGlyphs::blendInto(QImage& image, QPoint offset, const QRegion& clip, QPointF origin,
                               const char16_t* chars, int count, QRgb pen) const {
    if (!isWhole(origin.y()))
        return false;
    // Where Qt puts each glyph: its origin and position added, in 64ths of a pixel cut toward
    // zero, as a glyph run's positions are taken.
    QVarLengthArray<const Coverage*, 256> glyphs;
    QVarLengthArray<int, 256> pixels;
    QVarLengthArray<int, 256> missing;
    for (int i = 0; i < count; ++i) {
        const int fixed = int((origin.x() + i * cellWidth_) * kPositions);
        if (chars[i] < kFirst || chars[i] >= kFirst + kCount || glyphOf(chars[i]) == 0)
            return false;
        const int slot = (fixed & (kPositions - 1)) * kCount + (chars[i] - kFirst);
        Coverage& coverage = coverage_[size_t(slot)];
        if (coverage.state == Coverage::Missing) {
            coverage.state = Coverage::Asked;
            missing.append(slot);
        }
        glyphs.append(&coverage);
        pixels.append((fixed >> 6) + offset.x());
    }
    if (!missing.isEmpty() && !take(missing.constData(), int(missing.size())))
        return false;
    // The glyphs' pixels, and all of them together: a repaint's region is often a band a row,
    // and only the bands that meet the run are gone through.
    const int baseline = int(origin.y()) + offset.y();
    QVarLengthArray<QRect, 256> rects;
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (int i = 0; i < count; ++i) {
        const Coverage& c = *glyphs[i];
        rects.append(QRect(pixels[i] + c.left, baseline + c.top, c.width, c.height));
        if (c.width == 0)
            continue;
        left = qMin(left, rects.back().left());
        right = qMax(right, rects.back().right());
        top = qMin(top, rects.back().top());
        bottom = qMax(bottom, rects.back().bottom());
    }
    if (left > right)
        return true;
    const QRect run(QPoint(left, top), QPoint(right, bottom));
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const QRect& rect : clip) {
        const QRect area = rect.intersected(image.rect()).intersected(run);
        if (area.isEmpty())
            continue;
        for (int i = 0; i < count; ++i)
            blendGlyph(bits, stride, *glyphs[i], rects[i], area, pen);
    }
    return true;
}

// Blends the part of glyph `c` at `glyph` that is in `area`.
void LogAsciiGlyphs::blendGlyph(uchar* bits, qsizetype stride, const Coverage& c, QRect glyph,
                                QRect area, QRgb pen) const {
    const int left = qMax(glyph.left(), area.left());
    const int right = qMin(glyph.right(), area.right());
    const int top = qMax(glyph.top(), area.top());
    const int bottom = qMin(glyph.bottom(), area.bottom());
    if (left > right || top > bottom)
        return;
    // Coverage rows are padded with none, which leaves pixels as they are: a row is blended four
    // pixels at a time up to its padding where the area lets it.
    int width = right + 1 - left;
    if (left == glyph.left() && left + c.stride <= area.right() + 1)
        width = c.stride;
    blend(
        BlendRows{bits, stride,
                  arena_.data() + c.offset + (top - glyph.top()) * c.stride + (left - glyph.left()),
                  c.stride, left, top, bottom, width, pen});
}

// Draws the glyphs asked for at their positions in white on black, each apart from the others,
// and keeps the grey each pixel takes: the coverage Qt blends there. Where Qt's drawing is not a
// grey coverage or reaches out of where the glyph's bounds say, no glyph is blended any more.
bool LogAsciiGlyphs::take(const int* asked, int count) const {
    if (!takeEach(asked, count)) {
        check_ = Check::Differs;
        return false;
    }
    return true;
}

bool LogAsciiGlyphs::takeEach(const int* asked, int count) const {
    const QRawFont& font = font_;
    const int spacing = 3 * int(std::ceil(cellWidth_));
    const int margin = 4;
    const int baseline = margin + ascent_;
    const QSize size((count + 2) * spacing, rowHeight_ + 2 * margin);
    if (scratch_.width() < size.width())
        scratch_ = QImage(size, QImage::Format_RGB32);
    scratch_.fill(Qt::black);
    QVarLengthArray<quint32, 256> indexes;
    QVarLengthArray<QPointF, 256> positions;
    for (int i = 0; i < count; ++i) {
        indexes.append(glyphOf(char16_t(kFirst + asked[i] % kCount)));
        positions.append(QPointF((i + 1) * spacing + qreal(asked[i] / kCount) / kPositions, 0));
    }
    {
        QPainter painter(&scratch_);
        painter.setPen(Qt::white);
        QGlyphRun run;
        run.setRawFont(font);
        run.setRawData(indexes.constData(), positions.constData(), int(indexes.size()));
        painter.drawGlyphRun(QPointF(0, baseline), run);
    }
    for (int i = 0; i < count; ++i) {
        Coverage& c = coverage_[size_t(asked[i])];
        const int origin = (i + 1) * spacing;
        const QRect window = font.boundingRect(indexes[i])
                                 .translated(positions[i].x(), baseline)
                                 .toAlignedRect()
                                 .adjusted(-2, -2, 2, 2) &
                             scratch_.rect();
        int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
        for (int y = window.top(); y <= window.bottom(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(scratch_.constScanLine(y));
            for (int x = window.left(); x <= window.right(); ++x) {
                const QRgb pixel = row[x] & 0xffffff;
                if (pixel == 0)
                    continue;
                if (pixel != (pixel & 0xff) * 0x010101)
                    return false;
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
        const QRect ink = left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
        if (!ink.isEmpty() && (ink.left() == window.left() || ink.right() == window.right() ||
                               ink.top() == window.top() || ink.bottom() == window.bottom()))
            return false;
        c.offset = int(arena_.size());
        c.left = qint16(ink.isEmpty() ? 0 : ink.left() - origin);
        c.top = qint16(ink.isEmpty() ? 0 : ink.top() - baseline);
        c.width = qint16(ink.width());
        c.height = qint16(ink.height());
        c.stride = qint16((ink.width() + 3) & ~3);
        arena_.resize(arena_.size() + size_t(c.stride * c.height));
        for (int y = 0; y < c.height; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(scratch_.constScanLine(ink.top() + y));
            for (int x = 0; x < c.width; ++x)
                arena_[size_t(c.offset + y * c.stride + x)] = uchar(qBlue(row[ink.left() + x]));
        }
        c.state = Coverage::Taken;
    }
    return true;
}

// Draws every glyph, in a few colours over a few backgrounds and at several positions within a
// pixel, both ways on both kinds of image a window paints on, and keeps blending only if the
// pixels are the same.
void LogAsciiGlyphs::check() const {
    check_ = Check::Differs;
    {
        QImage any(1, 1, QImage::Format_RGB32);
        hints_ = QPainter(&any).renderHints();
    }
    if (!font_.isValid())
        return;
    QVarLengthArray<char16_t, kCount> chars;
    for (int i = 0; i < kCount; ++i)
        if (glyphOf(char16_t(kFirst + i)) != 0)
            chars.append(char16_t(kFirst + i));
    const std::pair<QRgb, QRgb> looks[] = {{0xff000000, 0xffffffff},
                                           {0xffffffff, 0xff000000},
                                           {0xff1e1e1e, 0xffe05050},
                                           {0xfff5f0e1, 0xff2060c0}};
    const int bands = 4;
    const int rowHeight = rowHeight_;
    const QSize size(int(std::ceil((chars.size() + 2) * cellWidth_)) + 8, bands * rowHeight);
    auto bandOf = [&](int band) { return QRect(0, band * rowHeight, size.width(), rowHeight); };
    auto originOf = [&](int band) {
        return QPointF(3 + band * 17.0 / kPositions, band * rowHeight + ascent_);
    };
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage byQt(size, format);
        {
            QPainter painter(&byQt);
            for (int band = 0; band < bands; ++band)
                painter.fillRect(bandOf(band), QColor::fromRgba(looks[band % 4].first));
        }
        QImage blended = byQt.copy();
        {
            QPainter painter(&byQt);
            for (int band = 0; band < bands; ++band) {
                painter.setPen(QColor::fromRgba(looks[band % 4].second));
                drawThroughQt(painter, originOf(band), chars.constData(), int(chars.size()));
            }
        }
        for (int band = 0; band < bands; ++band)
            if (!blendInto(blended, QPoint(), QRegion(blended.rect()), originOf(band),
                           chars.constData(), int(chars.size()), looks[band % 4].second))
                return;
        if (byQt != blended)
            return;
    }
    check_ = Check::Same;
}
