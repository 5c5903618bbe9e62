// Printable ASCII blended into the image by the log itself gives the pixels Qt's own text drawing
// gives: on every background and kind of image, at every position within a pixel, beside and
// under what Qt draws in the same paint, and cut by the region a widget repaints.

#include "LogAsciiGlyphs.h"
#include "LogFontCells.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The window's log font at `pixels`.
QFont logFont(int pixels) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("Monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(pixels);
    return font;
}

std::u16string printableAscii() {
    std::u16string text;
    for (char16_t ch = 0x20; ch < 0x7f; ++ch)
        text += ch;
    return text;
}

// Paints the same on two images of `size` and `format`, once with the log's drawing of ASCII and
// once with Qt's; `paint` is given the painter and how to draw a run of ASCII.
using DrawAscii = std::function<void(QPainter&, QPointF, const std::u16string&, QColor)>;
std::pair<QImage, QImage> bothWays(const LogAsciiGlyphs& glyphs, QSize size, QImage::Format format,
                                   const std::function<void(QPainter&, const DrawAscii&)>& paint) {
    QImage blended(size, format);
    QImage byQt(size, format);
    blended.fill(Qt::transparent);
    byQt.fill(Qt::transparent);
    {
        QPainter painter(&blended);
        paint(painter, [&](QPainter& p, QPointF origin, const std::u16string& text, QColor pen) {
            p.setPen(pen);
            glyphs.draw(p, origin, text.data(), int(text.size()), pen);
        });
    }
    {
        QPainter painter(&byQt);
        paint(painter, [&](QPainter& p, QPointF origin, const std::u16string& text, QColor pen) {
            p.setPen(pen);
            glyphs.drawThroughQt(p, origin, text.data(), int(text.size()));
        });
    }
    return {blended, byQt};
}

TEST(LogAsciiGlyphs, BlendsAsQtDrawsOnEveryBackgroundPositionAndImage) {
    const struct {
        QRgb base;
        QRgb pen;
    } looks[] = {
        {0xff000000, 0xffffffff}, {0xffffffff, 0xff000000}, {0xff1e1e1e, 0xffcd3131},
        {0xfff0f0f0, 0xff0037da}, {0xff000000, 0xff767676}, {0xff3b78ff, 0xfff2f2f2},
    };
    const std::u16string text = printableAscii() + u"[WARN][main]: battery low";
    for (const int pixels : {9, 14, 20}) {
        const LogFontCells cells(logFont(pixels));
        const LogAsciiGlyphs glyphs(cells);
        ASSERT_TRUE(glyphs.blendsItself()) << pixels << " px: the plain blend of a grey coverage";
        for (const QImage::Format format :
             {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            SCOPED_TRACE(testing::Message() << pixels << " px, format " << format);
            const QSize size(int(cells.cellWidth() * (text.size() + 2)),
                             cells.rowHeight() * int(std::size(looks)) * 2);
            const auto [blended, byQt] =
                bothWays(glyphs, size, format, [&](QPainter& painter, const DrawAscii& draw) {
                    // Rows closer than the font's height, so glyphs of one reach into the next,
                    // each at another place within a pixel.
                    const int step = cells.rowHeight() - 3;
                    for (int row = 0; row < int(std::size(looks)) * 2; ++row) {
                        const auto& look = looks[size_t(row) % std::size(looks)];
                        painter.fillRect(QRect(0, row * step, size.width(), step),
                                         QColor::fromRgba(look.base));
                        draw(painter, QPointF(2 + row * 9.0 / 64, row * step + cells.ascent()),
                             text, QColor::fromRgba(look.pen));
                    }
                });
            EXPECT_TRUE(blended == byQt);
        }
    }
}

TEST(LogAsciiGlyphs, QtsDrawingBesideAndOverBlendedRunsLooksTheSame) {
    const LogFontCells cells(logFont(14));
    const LogAsciiGlyphs glyphs(cells);
    ASSERT_TRUE(glyphs.blendsItself());
    const qreal cell = cells.cellWidth();
    const int base = cells.ascent();
    const auto [blended, byQt] =
        bothWays(glyphs, QSize(int(cell * 40), cells.rowHeight() * 3), QImage::Format_RGB32,
                 [&](QPainter& painter, const DrawAscii& draw) {
                     painter.fillRect(painter.viewport(), QColor(0x1e1e1e));
                     painter.setFont(cells.font());
                     draw(painter, QPointF(2, base), u"[ERR ][main]:", QColor(0xcd3131));
                     // Characters beyond ASCII shaped by Qt in the next cells, then ASCII again.
                     painter.setPen(QColor(0xcd3131));
                     painter.drawText(QPointF(2 + 13 * cell, base), QStringLiteral("é→"));
                     draw(painter, QPointF(2 + 15 * cell, base), u"no sensor", QColor(0xcd3131));
                     // Bold through Qt, and a selection filled over blended text, drawn on.
                     QFont bold = cells.font();
                     bold.setBold(true);
                     painter.setFont(bold);
                     painter.drawText(QPointF(2 + 25 * cell, base), QStringLiteral("MW"));
                     painter.setFont(cells.font());
                     painter.fillRect(QRectF(2 + 4 * cell, 0, 6 * cell, cells.rowHeight()),
                                      QColor(0x264f78));
                     draw(painter, QPointF(2 + 4 * cell, base), u"][main", QColor(0xffffff));
                     // A line of blended text with a frame and an underline over it, and text
                     // after.
                     const int second = cells.rowHeight() + base;
                     draw(painter, QPointF(2, second), u"match_me here", QColor(0x23d18b));
                     painter.setPen(QColor(0x3b78ff));
                     painter.drawRect(
                         QRectF(2.5, cells.rowHeight() + 0.5, 8 * cell - 1, cells.rowHeight() - 1));
                     painter.drawLine(QLineF(2, second + 1.5, 2 + 13 * cell, second + 1.5));
                     draw(painter, QPointF(2 + 13 * cell, second), u"@#$%&_W", QColor(0xe5e510));
                 });
    EXPECT_TRUE(blended == byQt);
}

// A widget whose rows of ASCII are drawn one way or the other.
class AsciiRows : public QWidget {
public:
    AsciiRows(const LogAsciiGlyphs& glyphs, const LogFontCells& cells, bool throughQt)
        : glyphs_(glyphs), cells_(cells), throughQt_(throughQt) {
        resize(int(cells.cellWidth() * 50), cells.rowHeight() * 6);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xf5f0e1));
        const std::u16string text = printableAscii();
        for (int row = 0; row < 6; ++row) {
            const QPointF origin(3 + row * 13.0 / 64, row * cells_.rowHeight() + cells_.ascent());
            const QColor pen = row % 2 ? QColor(0x0037da) : QColor(0x13a10e);
            painter.setPen(pen);
            if (throughQt_)
                glyphs_.drawThroughQt(painter, origin, text.data() + row, 50);
            else
                glyphs_.draw(painter, origin, text.data() + row, 50, pen);
        }
    }

private:
    const LogAsciiGlyphs& glyphs_;
    const LogFontCells& cells_;
    bool throughQt_;
};

TEST(LogAsciiGlyphs, AWidgetPaintedInPartAtAnOffsetOrScaledPaintsAsQtDoes) {
    const LogFontCells cells(logFont(14));
    const LogAsciiGlyphs glyphs(cells);
    ASSERT_TRUE(glyphs.blendsItself());
    const int rowHeight = cells.rowHeight();
    // Two bands of a repaint that cut through glyphs across and along.
    const QRegion region = QRegion(QRect(5, 3, 150, rowHeight * 2)) +
                           QRegion(QRect(200, rowHeight * 3 + 5, 97, rowHeight + 3));
    for (const qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        QImage images[2];
        for (const bool throughQt : {false, true}) {
            AsciiRows rows(glyphs, cells, throughQt);
            QImage& image = images[throughQt];
            image = QImage(rows.size() * 2 + QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter painter(&image);
            painter.scale(scale, scale);
            rows.render(&painter, QPoint(7, 11), region);
        }
        EXPECT_TRUE(images[0] == images[1]);
    }
}

} // namespace
