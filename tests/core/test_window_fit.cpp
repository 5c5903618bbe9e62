// How the window fits screens of every size: the design where it fits, the log's height given up
// first, the port list's width only where the panel itself is wider than the screen.

#include "WindowFit.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

constexpr int kLeastHeight = 185;

TEST(WindowFit, GivesUpLogHeightFirstAndPortListWidthLast) {
    const struct {
        const char* screen;
        QSize available;
        QSize window;
        int portList;
    } cases[] = {
        {"roomy desktop", {1904, 1032}, {660, 557}, 433},
        {"exactly the design", {660, 557}, {660, 557}, 433},
        {"low screen", {1264, 500}, {660, 500}, 433},
        {"lower than the least height", {1264, 120}, {660, kLeastHeight}, 433},
        {"scale 2 on 1280x1024", {624, 464}, {624, 464}, 397},
        {"far too narrow", {200, 464}, {533, 464}, 306},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        const WindowFit fit = fitWindow(c.available, kLeastHeight);
        EXPECT_EQ(fit.window, c.window);
        EXPECT_EQ(fit.portListWidth, c.portList);
        EXPECT_EQ(fit.minimum, QSize(c.window.width(), kLeastHeight));
    }
}

} // namespace
