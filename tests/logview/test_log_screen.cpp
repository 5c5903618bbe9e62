// What changed between two pictures of the log's viewport, without a widget: rows the text moved
// and the rectangles left to paint.

#include "LogScreen.h"

#include <QRect>

#include <climits>

#include <gtest/gtest.h>

namespace {

constexpr int kRowHeight = 10;
constexpr qreal kCellWidth = 5;
constexpr int kMargin = 3;

// A viewport of four rows, 40 cells wide, showing one-row ASCII lines `first` on, each `width`
// cells, the caret at `caretLine`'s start.
LogScreen screen(bool following, int first, int lines, int width = 8, int caretLine = -1) {
    LogScreen s(following, 40, kRowHeight, QSize(kMargin * 2 + 200, 4 * kRowHeight));
    for (int line = first; line < first + lines; ++line)
        if (!s.addLine(line, 0, 1, quint16(width), 0, 0,
                       line == caretLine ? QPoint(0, 0) : QPoint(-1, -1)))
            break;
    return s;
}

// The rectangle of slot `slot` as far as `cells` cells reach, a cell more for leaning glyphs.
QRect rowRect(int slot, int cells) {
    return QRect(0, slot * kRowHeight, kMargin + int((cells + 1) * kCellWidth), kRowHeight);
}

TEST(LogScreen, WhatChangedSinceTheLastPicture) {
    const struct {
        const char* name;
        LogScreen was;
        LogScreen now;
        int firstChangedLine;
        bool all;
        int scroll;
        QRegion repaint;
    } cases[] = {
        {"nothing changed", screen(true, 0, 4), screen(true, 0, 4), INT_MAX, false, 0, {}},
        {"unknown before", LogScreen(), screen(true, 0, 4), INT_MAX, true, 0, {}},
        {"another size",
         screen(true, 0, 4),
         LogScreen(true, 40, kRowHeight, QSize(100, 40)),
         INT_MAX,
         true,
         0,
         {}},
        {"a line arrived while following: moved up, the new row painted", screen(true, 0, 4),
         screen(true, 1, 4), 4, false, 1, rowRect(3, 8)},
        {"scrolled by the user: painted in place, not moved", screen(false, 0, 4),
         screen(false, 1, 4), INT_MAX, false, 0,
         QRegion(QRect(0, 0, rowRect(0, 8).width(), 4 * kRowHeight))},
        {"the last line grew in place", screen(true, 0, 3, 8), screen(true, 0, 3, 8), 2, false, 0,
         rowRect(2, 8)},
        {"the caret came onto a row", screen(true, 0, 4), screen(true, 0, 4, 8, 1), INT_MAX, false,
         0, rowRect(1, 8)},
        {"a shorter line replaced a longer: painted as far as the longer reached",
         screen(true, 0, 1, 30), screen(true, 0, 1, 4), 0, false, 0, rowRect(0, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LogScreen::Changes changes =
            c.now.changesSince(c.was, c.firstChangedLine, kCellWidth, kMargin);
        EXPECT_EQ(changes.all, c.all);
        if (c.all)
            continue;
        EXPECT_EQ(changes.scroll, c.scroll);
        EXPECT_EQ(changes.repaint, c.repaint);
    }
}

TEST(LogScreen, RowsOfWrappedLinesFillTheScreenFromTheFirstRowShown) {
    LogScreen s(true, 10, kRowHeight, QSize(60, 35)); // three rows and a part
    EXPECT_TRUE(s.addLine(7, 1, 3, 25, 0, 0, QPoint(4, 2)));
    EXPECT_FALSE(s.addLine(8, 0, 5, 50, 0, 0, QPoint(-1, -1))) << "the screen is full";
    ASSERT_EQ(s.rows().size(), 4u);
    const int lines[] = {7, 7, 8, 8};
    const int rows[] = {1, 2, 0, 1};
    const int cells[] = {10, 5, 10, 10};
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(s.rows()[size_t(slot)].line, lines[slot]) << slot;
        EXPECT_EQ(s.rows()[size_t(slot)].row, rows[slot]) << slot;
        EXPECT_EQ(s.rows()[size_t(slot)].cells, cells[slot]) << slot;
    }
    EXPECT_EQ(s.rows()[1].caretColumn, 4);
    EXPECT_EQ(s.rows()[0].caretColumn, -1);
}

} // namespace
