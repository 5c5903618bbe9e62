/*
 * Moves the log's text size along one table, whose ascending order both searches depend on.
 */
#include "LogFontSize.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace log_font_size {

namespace {
constexpr std::array kSteps{8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48};
static_assert(kSteps.front() == kSmallest && kSteps.back() == kLargest);
} // namespace

int larger(int pixels) {
    const auto above = std::upper_bound(kSteps.begin(), kSteps.end(), pixels);
    return above == kSteps.end() ? kLargest : *above;
}

int smaller(int pixels) {
    // lower_bound stops at an equal step, so 14 goes down to 13 and an in-between 15 to 14.
    const auto atOrAbove = std::lower_bound(kSteps.begin(), kSteps.end(), pixels);
    return atOrAbove == kSteps.begin() ? kSmallest : *std::prev(atOrAbove);
}

} // namespace log_font_size
