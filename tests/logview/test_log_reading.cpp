// Reading the log while lines arrive: the view stays where the user scrolled it and a cue counts
// the new lines; arrival times before received lines, in the view, in copies and in what screen
// readers get; find matches highlighted on screen.

#include "AccessibleLogView.h"
#include "LogArrival.h"
#include "LogNewLinesCue.h"
#include "LogView.h"
#include "PaintRecorder.h"
#include "QtPrinters.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Drives a real, shown log view through user input and arriving lines, then checks which lines are
// on screen, where the caret is and what the new-lines cue says. Tests start at the end of a
// 1000-line log with the view caught up. From there they scroll or move the caret, add lines in
// ticks, and compare against positions noted beforehand. The view catches up through posted
// events, so what is on screen is read only after those have been delivered.
class Reading : public testing::Test {
protected:
    Reading() {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        // Font size and view size are fixed because tests click at set pixel positions and count
        // columns across the width.
        font.setPixelSize(14);
        view.setFont(font);
        view.resize(660, 444);
        view.show();
        for (int i = 0; i < 1000; ++i)
            view.addLine("line " + QByteArray::number(i), kNine + i);
        view.moveToEnd();
        settle();
    }

    // The view as a tick leaves it.
    void settle() { QCoreApplication::sendPostedEvents(&view); }
    // Lines arriving as the receive path adds them, one tick.
    void arrive(int lines) {
        for (int i = 0; i < lines; ++i) {
            // moveToEnd() follows each line even when the user has scrolled away, so tests using
            // this also check that the call does not pull the view back down.
            view.addLine("new " + QByteArray::number(i), kNine);
            view.moveToEnd();
        }
        // Settling once after the loop makes the whole batch a single catch-up. arrive(1) followed
        // by arrive(411) is therefore two ticks of very different size, not 412 ticks.
        settle();
    }
    int firstOnScreen() {
        int first = 0;
        int last = 0;
        view.visibleLines(&first, &last);
        return first;
    }
    int lastOnScreen() {
        int first = 0;
        int last = 0;
        view.visibleLines(&first, &last);
        return last;
    }
    // Looked up afresh by type and object name; findChild gives null when no such child exists,
    // and callers use the result unchecked.
    LogNewLinesCue* cue() { return view.findChild<LogNewLinesCue*>("NewLinesCue"); }

    // 09:00:00.000 on some day, as local wall-clock milliseconds.
    static constexpr qint64 kNine = (20000LL * 24 + 9) * 3600 * 1000;
    AccessibleLogView view;
};

// One wheel notch away from the user: angle deltas count eighths of a degree, so 120 is 15
// degrees, and a positive y scrolls up. sendEvent delivers at once, so the view has handled it on
// return.
void wheelUp(QWidget* port) {
    QWheelEvent wheel(QPointF(10, 10), port->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(port, &wheel);
}

void dragSelect(LogView& view) {
    QWidget* port = view.viewport();
    const QPoint from(20, 30);
    const QPoint to(120, 80);
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    // A move during a drag names no button as its cause but reports the left one as held; without
    // that held button it would be plain hovering and select nothing.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), port->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::LeftButton, {}, to);
}

TEST_F(Reading, ScrolledAwayTheViewStaysAndTheCueCountsWhatArrives) {
    const struct {
        const char* how;
        std::function<void(LogView&)> scrollAway;
    } ways[] = {
        {"wheel", [](LogView& v) { wheelUp(v.viewport()); }},
        {"scroll bar", [](LogView& v) { v.verticalScrollBar()->setValue(300); }},
        {"Page Up", [](LogView& v) { QTest::keyClick(&v, Qt::Key_PageUp); }},
        {"Ctrl+Home", [](LogView& v) { QTest::keyClick(&v, Qt::Key_Home, Qt::ControlModifier); }},
        {"drag selection", [](LogView& v) { dragSelect(v); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Each round begins at the end, which also has to reset the cue's count: were it carried
        // over, the second way would show 824 instead of 412.
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        ASSERT_TRUE(view.followsEnd());
        way.scrollAway(view);
        EXPECT_FALSE(view.followsEnd());
        // Noted after scrolling away and before anything arrives, so any later difference comes
        // from the arriving lines.
        const int top = firstOnScreen();
        arrive(1);
        // The count has to add up over ticks: 1 + 411 gives the 412 on the cue.
        arrive(411);
        EXPECT_EQ(firstOnScreen(), top) << "the view stays where the user put it";
        ASSERT_TRUE(cue()->isVisible());
        EXPECT_EQ(cue()->text(), QStringLiteral("412 new lines \u2193"));
        EXPECT_LT(lastOnScreen(), view.lineCount() - 1);
    }
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(view.followsEnd());
    EXPECT_FALSE(cue()->isVisible());
    arrive(3);
    EXPECT_EQ(lastOnScreen(), view.lineCount() - 1) << "following again";
}

TEST_F(Reading, BackAtTheBottomOrByTheCueTheViewFollowsAgain) {
    const struct {
        const char* how;
        std::function<void(LogView&)> comeBack;
    } ways[] = {
        {"scroll bar to the bottom",
         [](LogView& v) { v.verticalScrollBar()->setValue(v.verticalScrollBar()->maximum()); }},
        {"the cue", [this](LogView&) { QTest::mouseClick(cue(), Qt::LeftButton); }},
        {"Ctrl+End", [](LogView& v) { QTest::keyClick(&v, Qt::Key_End, Qt::ControlModifier); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        wheelUp(view.viewport());
        arrive(1);
        ASSERT_TRUE(cue()->isVisible());
        // The singular has its own wording. Seeing 1 again in later rounds also shows that coming
        // back cleared the earlier count.
        EXPECT_EQ(cue()->text(), QStringLiteral("1 new line \u2193"));
        way.comeBack(view);
        EXPECT_TRUE(view.followsEnd());
        EXPECT_FALSE(cue()->isVisible());
        arrive(2);
        EXPECT_EQ(lastOnScreen(), view.lineCount() - 1);
    }
}

// The line is added once and replaced three times. Counting every addLine() would show 4, so a
// replacement has to leave the count at 1.
TEST_F(Reading, ALineGrowingWhileAwayIsNoNewLine) {
    wheelUp(view.viewport());
    view.addLine("gro", kNine);
    settle();
    for (const QByteArray text : {"grow", "growi", "growing"}) {
        view.deleteLastLine();
        view.addLine(text, kNine);
        view.moveToEnd();
        settle();
    }
    EXPECT_EQ(cue()->text(), QStringLiteral("1 new line \u2193"));
}

// Whoever puts the caret, keys, the mouse or a screen reader, it stays on the text it was put on
// while lines arrive; the view stops following so it stays in view, and Ctrl+End or the cue put
// it back at the end, following again.
TEST_F(Reading, TheCaretStaysWhereItIsPutWhileLinesArrive) {
    // The interface belongs to Qt's accessibility cache, so the test does not delete it, and the
    // screen reader case below reuses it.
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&view)->textInterface();
    ASSERT_NE(text, nullptr);
    view.setFocus();
    const struct {
        const char* how;
        std::function<void()> put;
        std::function<void()> comeBack;
    } ways[] = {
        {"Up, then Ctrl+End", [&] { QTest::keyClick(&view, Qt::Key_Up); },
         [&] { QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier); }},
        {"Shift+Up, then the cue", [&] { QTest::keyClick(&view, Qt::Key_Up, Qt::ShiftModifier); },
         [&] { QTest::mouseClick(cue(), Qt::LeftButton); }},
        {"a click, then the cue",
         [&] { QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(30, 100)); },
         [&] { QTest::mouseClick(cue(), Qt::LeftButton); }},
        {"a screen reader, then Ctrl+End",
         [&] {
             const QString all = text->text(0, text->characterCount());
             text->setCursorPosition(int(all.lastIndexOf(u"\nline 995")) + 3);
         },
         [&] { QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        arrive(1);
        ASSERT_TRUE(view.followsEnd());
        way.put();
        const LogView::TextPos put = view.caret();
        const QString putOn = view.lineText(put.line);
        const QString selected = view.selectedText();
        // The caret must have left the last line, for the view goes on following while the caret
        // is on it, and the checks below would then not apply.
        ASSERT_LT(put.line, view.lineCount() - 1);
        arrive(1);
        arrive(29);
        EXPECT_EQ(view.caret(), put);
        EXPECT_EQ(view.lineText(put.line), putOn);
        EXPECT_EQ(view.selectedText(), selected) << "a selection stays as made";
        EXPECT_FALSE(view.followsEnd());
        EXPECT_FALSE(view.characterRect(put).isEmpty()) << "the caret stays in view";
        ASSERT_TRUE(cue()->isVisible());
        EXPECT_EQ(cue()->text(), QStringLiteral("30 new lines \u2193"));

        way.comeBack();
        EXPECT_TRUE(view.followsEnd());
        // Matters for the Shift+Up round, where coming back has to drop the selection as well as
        // move the caret.
        EXPECT_FALSE(view.hasSelection());
        EXPECT_FALSE(cue()->isVisible());
        arrive(3);
        // A byte index of INT_MAX lies beyond the line's text and stands for the end of the line,
        // whatever its length.
        EXPECT_EQ(view.caret(), view.positionOfByte(view.lineCount() - 1, INT_MAX))
            << "back at the end, and at the end as lines arrive";
        EXPECT_EQ(lastOnScreen(), view.lineCount() - 1);
    }
}

// What a keyboard user does to read back while the board prints: one Up press after another,
// lines arriving between them.
TEST_F(Reading, SixtyUpPressesWhileLinesArriveReadBackSixtyRows) {
    view.setFocus();
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(&view, Qt::Key_Up);
        arrive(2);
    }
    EXPECT_EQ(view.lineText(view.caret().line), QStringLiteral("line 939"));
    EXPECT_FALSE(view.followsEnd());
    EXPECT_EQ(cue()->text(), QStringLiteral("120 new lines \u2193"));
    EXPECT_FALSE(view.characterRect(view.caret()).isEmpty());
}

// The caret moved back on the line that still grows stays on its character; the view follows the
// line while it grows and stays once a line arrives after it.
TEST_F(Reading, LeftOnAGrowingLineIsNotUndone) {
    view.setFocus();
    view.addLine("gro", kNine);
    view.moveToEnd();
    settle();
    const int growing = view.lineCount() - 1;
    // From the end of "gro", column 3, to column 2. Each replacement below deletes the line the
    // caret is on, yet the caret must come back to that same column.
    QTest::keyClick(&view, Qt::Key_Left);
    for (const QByteArray text : {"grow", "growi", "growing"}) {
        view.deleteLastLine();
        view.addLine(text, kNine);
        view.moveToEnd();
        settle();
        EXPECT_EQ(view.caret(), (LogView::TextPos{growing, 2})) << text.constData();
        EXPECT_TRUE(view.followsEnd()) << "the caret is still on the last line";
    }
    // The first of these lines ends the following, as the caret's line is no longer the last. All
    // five are counted, while the replacements before them are not.
    arrive(5);
    EXPECT_EQ(view.caret(), (LogView::TextPos{growing, 2}));
    EXPECT_FALSE(view.followsEnd());
    EXPECT_EQ(cue()->text(), QStringLiteral("5 new lines \u2193"));
    EXPECT_FALSE(view.characterRect(view.caret()).isEmpty());
}

// At the end with nothing selected, the caret stays at the end however the text grows.
TEST_F(Reading, ACaretAtTheEndStaysAtTheEnd) {
    view.setFocus();
    // Leaving the end and returning by key checks that being at the end is recognised from where
    // the caret is, not just kept from the start.
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_End);
    view.addLine("gro", kNine);
    view.moveToEnd();
    settle();
    view.deleteLastLine();
    view.addLine("growing", kNine);
    arrive(4);
    EXPECT_TRUE(view.followsEnd());
    EXPECT_EQ(view.caret(), view.positionOfByte(view.lineCount() - 1, INT_MAX));
}

// Only the time of day shows, so whole days drop out: 100 days and 12:34:56.007 gives
// 12:34:56.007. One millisecond before zero must wrap to 23:59:59.999, which a plain C++
// remainder, being negative there, would not give. Twelve characters and two spaces make the
// prefix length 14.
TEST(ArrivalPrefix, Format) {
    const qint64 day = 24 * 3600 * 1000;
    const struct {
        qint64 ms;
        const char* shown;
    } cases[] = {{0, "00:00:00.000  "},
                 {day - 1, "23:59:59.999  "},
                 {100 * day + (12 * 3600 + 34 * 60 + 56) * 1000 + 7, "12:34:56.007  "},
                 {-1, "23:59:59.999  "}};
    for (const auto& c : cases)
        EXPECT_EQ(arrivalPrefix(c.ms), QString::fromLatin1(c.shown)) << c.ms;
    EXPECT_EQ(arrivalPrefix(0).size(), kArrivalPrefixLength);
}

TEST_F(Reading, ArrivalTimesShowBeforeReceivedLinesOnlyInViewCopyAndScreenReader) {
    view.clearLines();
    view.addLine("Open Com Port 2014-12-15 14:50.59"); // the program's own: no arrival time
    view.addLine("ok", kNine + 12 * 60000 + 34567);
    view.addLine("\tx", kNine);
    view.addLine("received earlier", kNine + 1);
    settle();
    EXPECT_EQ(view.lineText(1), QStringLiteral("ok"));

    view.setArrivalTimesShown(true);
    const QStringList shown{"Open Com Port 2014-12-15 14:50.59", "09:12:34.567  ok",
                            "09:00:00.000  \tx", "09:00:00.001  received earlier"};
    for (int i = 0; i < shown.size(); ++i)
        EXPECT_EQ(view.lineText(i), shown[i]);
    EXPECT_EQ(view.toPlainText(), shown.join(u'\n'));
    // A tab keeps its stop from where the received text starts: x at 14 + 8 cells, not 16.
    const int left = view.characterRect({2, 0}).left();
    // Averaging over 13 prefix characters evens out the rounding of rectangles to whole pixels.
    // Column 14 is the tab and column 15 the x.
    const double cell = (view.characterRect({2, 13}).left() - left) / 13.0;
    EXPECT_NEAR(view.characterRect({2, 15}).left() - left, 22 * cell, 2);

    view.setSelection({1, 0}, {2, 2});
    view.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("09:12:34.567  ok\n09"));

    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&view)->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), shown.join(u'\n'));

    view.setArrivalTimesShown(false);
    EXPECT_EQ(view.lineText(1), QStringLiteral("ok"));
    EXPECT_EQ(view.selectedText(), QStringLiteral("ok\n")) << "the same characters stay selected";
}

TEST_F(Reading, SwitchingArrivalTimesRewrapsAndKeepsTheFirstLineOnScreen) {
    // The full widget width gives at least as many columns as a row really has. With the
    // 14-character prefix the line needs columns + 6, so it must wrap, while the short lines still
    // fit.
    const int columns = 660 / QFontMetrics(view.font()).horizontalAdvance(u'M');
    view.addLine(QByteArray(columns - 8, 'w'), kNine); // fits a row, not with the prefix
    view.moveToEnd();
    settle();
    // Maximum plus page step is the total number of rows, so exactly one more means that only the
    // long line gained a row.
    const int rows = view.verticalScrollBar()->maximum() + view.verticalScrollBar()->pageStep();
    view.setArrivalTimesShown(true);
    settle();
    EXPECT_EQ(view.verticalScrollBar()->maximum() + view.verticalScrollBar()->pageStep(), rows + 1);
    EXPECT_FALSE(view.characterRect(LogView::kEnd).isEmpty()) << "still at the end";

    view.verticalScrollBar()->setValue(400);
    const int top = firstOnScreen();
    view.setArrivalTimesShown(false);
    settle();
    EXPECT_EQ(firstOnScreen(), top);
}

TEST_F(Reading, MatchesOnScreenAreFramedAndTheHighlightRepaintsByItself) {
    // Frames take the selection background colour. A blue unlike the grey text and black
    // background lets the test find them by exact pixel value.
    view.setStyleSheet(QStringLiteral("LogView { background-color: #000000; color: #808080;"
                                      " selection-background-color: #2050f0; }"));
    view.clearLines();
    view.addLine("alpha beta gamma beta");
    view.moveToEnd();
    settle();
    // Pending paints are finished before the recorder is attached, so the paint awaited below can
    // only come from setting the highlight.
    QCoreApplication::processEvents();
    const QColor frame("#2050f0");
    auto framePixels = [&] {
        const QImage image = view.viewport()->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y).rgb() == frame.rgb();
        return n;
    };
    EXPECT_EQ(framePixels(), 0);
    PaintRecorder paints(view.viewport());
    view.setHighlight(LogPattern(QStringLiteral("BETA"), false));
    // No grab may come between setting the highlight and this wait: a grab paints the viewport too
    // and would be counted as the repaint.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.paints > 0; }, 5000))
        << "the highlight asks for its own repaint";
    // In "alpha beta gamma beta" the matches cover columns 6 to 9 and 17 to 20. The pattern is
    // given in capitals, so finding them also checks that case is ignored.
    const QRect first = view.characterRect({0, 6}).united(view.characterRect({0, 9}));
    const QRect second = view.characterRect({0, 17}).united(view.characterRect({0, 20}));
    const QImage image = view.viewport()->grab().toImage();
    // A frame line within a pixel of `x` on the row's middle.
    auto framedAt = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixelColor(x + dx, y).rgb() == frame.rgb())
                return true;
        return false;
    };
    for (const QRect& match : {first, second}) {
        EXPECT_TRUE(framedAt(match.left(), match.center().y()));
        EXPECT_TRUE(framedAt(match.right(), match.center().y()));
    }
    // Column 12 is the first "a" of "gamma", between the two matches: no frame line may run
    // through it at the same height.
    EXPECT_FALSE(framedAt(view.characterRect({0, 12}).center().x(), first.center().y()));
    view.setHighlight(LogPattern());
    EXPECT_EQ(framePixels(), 0);
}

} // namespace
