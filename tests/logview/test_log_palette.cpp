// The colours a board names, over each theme's log: readable by value, and as given where the
// board chose an exact colour.

#include "LogPalette.h"

#include <gtest/gtest.h>

namespace {

struct Log {
    const char* theme;
    QColor text;
    QColor background;
    double wanted;
};

// The themes' log colours (console/themes/*.qss) and two platform looks for the theme without a
// sheet; Darc's own text has 3.7:1, which is what its palette must reach.
const Log kLogs[] = {
    {"Black", QColor(QRgb(0xd0d0d0)), QColor(QRgb(0x000000)), 4.5},
    {"Darc", QColor(QRgb(0x898989)), QColor(QRgb(0x313131)), 3.7},
    {"Whilte on a light platform", QColor(QRgb(0x000000)), QColor(QRgb(0xffffff)), 4.5},
    {"Whilte on a dark platform", QColor(QRgb(0xfcfcfc)), QColor(QRgb(0x232629)), 4.5},
};

TEST(LogPalette, EveryNamedColourReadsOnEveryTheme) {
    for (const Log& log : kLogs) {
        const LogPalette palette(log.text, log.background);
        for (int i = 0; i < 16; ++i)
            EXPECT_GE(LogPalette::contrast(palette.indexed(i), log.background), log.wanted)
                << log.theme << ", colour " << i << " " << palette.indexed(i).name().toStdString();
    }
}

TEST(LogPalette, NamedColoursKeepTheirHue) {
    const LogPalette dark(QColor(QRgb(0xd0d0d0)), QColor(QRgb(0x000000)));
    const QColor red = dark.indexed(1);
    EXPECT_GT(red.red(), 2 * red.green());
    const LogPalette light(QColor(QRgb(0x000000)), QColor(QRgb(0xffffff)));
    const QColor blue = light.indexed(4);
    EXPECT_GT(blue.blue(), 2 * blue.red());
    EXPECT_NE(dark.indexed(1), dark.indexed(2));
}

TEST(LogPalette, DefaultIsTheThemeAndExactColoursAreAsGiven) {
    const LogPalette palette(QColor(QRgb(0x898989)), QColor(QRgb(0x313131)));
    EXPECT_EQ(palette.foreground(LogColour()), QColor(QRgb(0x898989)));
    EXPECT_FALSE(palette.background(LogColour()).isValid());
    EXPECT_EQ(palette.foreground(LogColour::direct(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(palette.foreground(LogColour::indexed(16)), QColor(0, 0, 0));
    EXPECT_EQ(palette.foreground(LogColour::indexed(196)), QColor(255, 0, 0));
    EXPECT_EQ(palette.foreground(LogColour::indexed(208)), QColor(255, 135, 0));
    EXPECT_EQ(palette.foreground(LogColour::indexed(232)), QColor(8, 8, 8));
    EXPECT_EQ(palette.foreground(LogColour::indexed(255)), QColor(238, 238, 238));
}

TEST(LogPalette, ContrastByTheFormula) {
    EXPECT_DOUBLE_EQ(LogPalette::contrast(Qt::black, Qt::white), 21.0);
    EXPECT_NEAR(LogPalette::contrast(QColor(QRgb(0x767676)), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(LogPalette::contrast(QColor(QRgb(0x898989)), QColor(QRgb(0x313131))), 3.72, 0.01);
}

} // namespace
