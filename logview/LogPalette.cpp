#include "LogPalette.h"

#include <cmath>

namespace {

// Palettes whose colours read well on a dark and on a light background before any adjustment.
constexpr std::array<QRgb, 16> kForDark = {
    0x000000, 0xcd3131, 0x0dbc79, 0xe5e510, 0x2472c8, 0xbc3fbc, 0x11a8cd, 0xe5e5e5,
    0x999999, 0xf14c4c, 0x23d18b, 0xf5f543, 0x3b8eea, 0xd670d6, 0x29b8db, 0xffffff};
constexpr std::array<QRgb, 16> kForLight = {
    0x000000, 0xcd3131, 0x00bc00, 0x949800, 0x0451a5, 0xbc05bc, 0x0598bc, 0x555555,
    0x666666, 0xcd3131, 0x14ce14, 0xb5ba00, 0x0451a5, 0xbc05bc, 0x0598bc, 0xa5a5a5};

// Below this luminance a background counts as dark: the luminance of middle grey (#767676), which
// has the same contrast to black as to white.
constexpr double kDarkBelow = 0.18;

double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

QColor mix(const QColor& from, const QColor& to, double t) {
    auto at = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(at(from.red(), to.red()), at(from.green(), to.green()),
                  at(from.blue(), to.blue()));
}

// `colour` moved toward `goal` (white or black) just far enough to reach `wanted` contrast over
// `background`; the luminance changes monotonically along the way, so halving the step finds it.
QColor withContrast(const QColor& colour, const QColor& background, const QColor& goal,
                    double wanted) {
    if (LogPalette::contrast(colour, background) >= wanted)
        return colour;
    double low = 0;
    double high = 1;
    for (int i = 0; i < 16; ++i) {
        const double t = (low + high) / 2;
        (LogPalette::contrast(mix(colour, goal, t), background) >= wanted ? high : low) = t;
    }
    return mix(colour, goal, high);
}

// Indexed colours 16 to 231: a 6×6×6 cube; 232 to 255: 24 greys.
QColor fromCubeOrGreys(int index) {
    if (index >= 232) {
        const int grey = 8 + 10 * (index - 232);
        return QColor(grey, grey, grey);
    }
    const int cube = index - 16;
    auto level = [](int step) { return step == 0 ? 0 : 55 + 40 * step; };
    return QColor(level(cube / 36), level(cube / 6 % 6), level(cube % 6));
}

} // namespace

LogPalette::LogPalette(const QColor& text, const QColor& background)
    : text_(text), minimumContrast_(qMin(kContrast, contrast(text, background))) {
    const bool dark = luminance(background) < kDarkBelow;
    const QColor goal = dark ? QColor(Qt::white) : QColor(Qt::black);
    const auto& start = dark ? kForDark : kForLight;
    for (size_t i = 0; i < named_.size(); ++i)
        named_[i] = withContrast(QColor(start[i]), background, goal, minimumContrast_);
}

QColor LogPalette::indexed(int index) const {
    index = qBound(0, index, 255);
    return index < 16 ? named_[size_t(index)] : fromCubeOrGreys(index);
}

QColor LogPalette::foreground(LogColour colour) const {
    switch (colour.kind) {
    case LogColour::Kind::Default:
        return text_;
    case LogColour::Kind::Indexed:
        return indexed(int(colour.value));
    case LogColour::Kind::Direct:
        break;
    }
    return QColor(QRgb(colour.value));
}

QColor LogPalette::background(LogColour colour) const {
    return colour.isDefault() ? QColor() : foreground(colour);
}

double LogPalette::luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) +
           0.0722 * channel(rgb.blue());
}

double LogPalette::contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}
