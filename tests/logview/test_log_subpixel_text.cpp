// With the desktop's text set to sub-pixel smoothing (fontconfig's rgba=rgb, which a desktop
// writes when the user picks it), the log draws its ASCII as Qt draws the rest of the window's
// text, coloured fringes and all: its rows on a real display (Xvfb, the xcb platform) are pixel
// for pixel Qt's own drawing of the same text, ASCII, accented and mixed alike. The program makes
// its display and its fontconfig file before the application, which reads both as it starts.

#include "HeadlessDesktop.h"
#include "LogFontCells.h"
#include "LogView.h"
#include "QtDrawnRows.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The system's fonts, every one smoothed for a screen whose pixels are red, green, blue from the
// left.
constexpr char kSubpixelFonts[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="rgba" mode="assign"><const>rgb</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcddefault</const></edit>
  </match>
</fontconfig>
)";

// What `widget` shows on the display, as last painted and flushed.
QImage onDisplay(QWidget& widget, QWidget& top) {
    widget.repaint();
    const QPoint at = widget.mapTo(&top, QPoint(0, 0));
    return top.screen()
        ->grabWindow(top.winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Pixels whose channels differ: a sub-pixel drawing's fringes (grey text has none).
int colouredPixels(const QImage& image) {
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
        }
    return coloured;
}

testing::AssertionResult samePixels(const QImage& log, const QImage& byQt, int rowHeight) {
    if (log.size() != byQt.size())
        return testing::AssertionFailure() << "sizes differ";
    int differ = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < log.height(); ++y)
        for (int x = 0; x < log.width(); ++x)
            if (log.pixel(x, y) != byQt.pixel(x, y) && differ++ == 0)
                first = QPoint(x, y);
    if (differ == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << differ << " pixels differ, the first at " << first.x() << "," << first.y() << " (row "
           << first.y() / rowHeight << ")";
}

TEST(LogSubpixelText, TheLogsTextOnTheDisplayIsQtsSubpixelDrawingOfIt) {
    QString ascii;
    for (char16_t ch = 0x20; ch < 0x7f; ++ch)
        ascii += QChar(ch);
    const QStringList rows = {
        ascii.left(48),
        ascii.mid(48),
        QStringLiteral("Ångström café naïve façade über señor"),
        QStringLiteral("[WARN] température 21°C à Zürich: ok"),
    };
    for (const int pixels : {11, 14, 20}) {
        SCOPED_TRACE(testing::Message() << pixels << " px");
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(pixels);
        LogView view;
        view.setFont(font);
        view.setFocusPolicy(Qt::NoFocus); // no caret: Qt's drawing has none
        view.resize(int(LogFontCells(font).cellWidth() * 52) + 40, 8 * pixels + 40);
        for (const QString& row : rows)
            view.addLine(row.toUtf8());
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // The catch-up and the paints it asks for, as the event loop runs them after a tick.
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        const QImage log = onDisplay(*view.viewport(), view);
        view.hide();

        QtDrawnRows byQt(rows, view);
        byQt.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&byQt));
        const QImage drawn = onDisplay(byQt, byQt);
        byQt.hide();

        ASSERT_GT(colouredPixels(drawn), 0)
            << "Qt drew the text grey: the display or the font setting is not the one asked for";
        EXPECT_TRUE(samePixels(log, drawn, LogFontCells(font).rowHeight()));
        if (const char* keep = std::getenv("VANTIRO_KEEP_SCREENSHOTS")) {
            log.save(
                QStringLiteral("%1/log-%2px.png").arg(QString::fromLocal8Bit(keep)).arg(pixels));
            drawn.save(
                QStringLiteral("%1/qt-%2px.png").arg(QString::fromLocal8Bit(keep)).arg(pixels));
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir folder;
    const QString fonts = folder.filePath(QStringLiteral("fonts.conf"));
    QFile file(fonts);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) ||
        file.write(kSubpixelFonts) != qint64(sizeof kSubpixelFonts - 1)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(fonts));
        return 1;
    }
    file.close();
    ::setenv("FONTCONFIG_FILE", QFile::encodeName(fonts).constData(), 1);
    HeadlessDesktop desktop(HeadlessDesktop::Parts::Display);
    if (!desktop.failure().isEmpty()) {
        std::fprintf(stderr, "no display: %s\n", qPrintable(desktop.failure()));
        return 1;
    }
    QLocale::setDefault(QLocale::c());
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
