// The log's font sizes: a walk up from the smallest reaches the largest in steps the eye tells
// apart, the walk down comes back through the same sizes, and the bounds hold.

#include "LogFontSize.h"

#include <QList>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using namespace log_font_size;

TEST(LogFontSize, StepsUpAndDownThroughTheSameSizesWithinTheBounds) {
    QList<int> up{kSmallest};
    while (up.last() != kLargest && up.size() < 100)
        up.append(larger(up.last()));
    ASSERT_EQ(up.last(), kLargest);
    EXPECT_TRUE(up.contains(kStart));
    for (int k = 1; k < up.size(); ++k) {
        SCOPED_TRACE(up[k]);
        EXPECT_GT(up[k], up[k - 1]);
        const double ratio = double(up[k]) / up[k - 1];
        EXPECT_GE(ratio, 1.05) << "a step the eye tells apart";
        EXPECT_LE(ratio, 1.2) << "no step that jumps";
    }
    QList<int> down{kLargest};
    while (down.last() != kSmallest && down.size() < 100)
        down.append(smaller(down.last()));
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(down, up);
}

TEST(LogFontSize, BoundsAndSizesBetweenSteps) {
    const struct {
        int pixels;
        int larger;
        int smaller;
    } cases[] = {
        {kStart, 16, 13}, {kSmallest, 9, kSmallest}, {kLargest, kLargest, 44},  {15, 16, 14},
        {46, 48, 44},     {2, kSmallest, kSmallest}, {200, kLargest, kLargest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(larger(c.pixels), c.larger);
        EXPECT_EQ(smaller(c.pixels), c.smaller);
    }
}

} // namespace
