#pragma once

// The log's font sizes, in device-independent pixels: 14 at every start, and from 8 to 48 in steps
// the eye tells apart at every size (one pixel up to 14, two up to 24, four up to 48: 7 to 17 %
// a step). The size is the run's own and is not saved.

namespace log_font_size {

constexpr int kStart = 14;
constexpr int kSmallest = 8;
constexpr int kLargest = 48;

// The next size up from `pixels`, the largest at the top; a size between two steps goes to the
// step above it.
int larger(int pixels);
// The next size down, the smallest at the bottom.
int smaller(int pixels);

} // namespace log_font_size
