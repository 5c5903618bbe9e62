#pragma once

// The colours a board names, as the log shows them over its theme: the theme's own text colour for
// the default, the 16 named colours from a palette made for the theme's background, and the other
// 240 indexed colours and direct colours as given.
//
// The 16 named colours start from a palette for dark or for light backgrounds, picked by the
// background's luminance, and each is then lightened (on a dark background) or darkened (on a
// light one) just enough to reach the theme's contrast: 4.5:1 by the WCAG formula, or the theme's
// own text's contrast where that is lower. So a board's "black" stays readable on a black log and
// "white" on a white one, whatever background a theme or the platform gives the log.

#include "LogEscapes.h"

#include <QColor>

#include <array>

class LogPalette {
public:
    static constexpr double kContrast = 4.5;

    // The palette for a log whose text is `text` over `background`.
    LogPalette(const QColor& text, const QColor& background);

    // The colour of text in `colour`.
    QColor foreground(LogColour colour) const;
    // The colour behind text in `colour`; invalid for the default (the log's own background).
    QColor background(LogColour colour) const;
    // Indexed colour `index` (0 to 255).
    QColor indexed(int index) const;
    // The contrast every named colour has over the background at least.
    double minimumContrast() const { return minimumContrast_; }

    // The WCAG contrast ratio of two colours (1 to 21).
    static double contrast(const QColor& a, const QColor& b);
    // The WCAG relative luminance of a colour (0 to 1).
    static double luminance(const QColor& colour);

private:
    QColor text_;
    double minimumContrast_;
    std::array<QColor, 16> named_;
};
