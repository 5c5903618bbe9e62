#include "WindowFit.h"

#include <algorithm>

WindowFit fitWindow(const QSize& available, int minimumHeight) {
    using namespace window_design;
    const int widthShort = std::max(0, kSize.width() - available.width());
    // On a screen 600 wide, 60 are missing: the list goes from 433 to 373 and the window to 600.
    // The list stops at 306, so the window stays at least 533 wide.
    const int portListWidth = std::max(kPortListMinimumWidth, kPortListWidth - widthShort);
    const int minimumWidth = kSize.width() - (kPortListWidth - portListWidth);
    const QSize minimum(minimumWidth, minimumHeight);
    const QSize window(minimumWidth, std::clamp(available.height(), minimumHeight, kSize.height()));
    return {window, minimum, portListWidth};
}
