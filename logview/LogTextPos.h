#pragma once

// A place in the log's text: a line and a UTF-16 offset in its text as shown (LogView::lineText).
// INT_MAX for either stands for "the last" (line) or "the end" (offset), so kLogTextEnd is the
// end of the log however it grows.

#include <climits>

struct LogTextPos {
    int line = 0;
    int column = 0;
    bool operator==(const LogTextPos& o) const { return line == o.line && column == o.column; }
    bool operator!=(const LogTextPos& o) const { return !(*this == o); }
    bool operator<(const LogTextPos& o) const {
        return line != o.line ? line < o.line : column < o.column;
    }
};

inline constexpr LogTextPos kLogTextEnd{INT_MAX, INT_MAX};
