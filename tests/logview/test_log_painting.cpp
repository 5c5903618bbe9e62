// The log view repaints only what changed: what is on screen after the partial paints (rows moved
// on screen, rows repainted) is what a paint of the whole view gives, and a catch-up that changes
// nothing paints nothing.

#include "LogFontCells.h"
#include "LogLine.h"
#include "LogPattern.h"
#include "LogView.h"
#include "PaintRecorder.h"
#include "QtDrawnRows.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class LogPainting : public testing::Test {
protected:
    LogPainting() {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(14);
        view.setFont(font);
        // A height that is no whole number of rows: the partly shown row at the bottom moves too.
        view.resize(420, 215);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        showNow();
        recorder.clear();
    }

    // Runs the catch-up and the paints it asked for, as the event loop does after a tick.
    void showNow() {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // What the screen shows of the viewport: the window's pixels as last painted and flushed.
    QImage onScreen() {
        QWidget* port = view.viewport();
        const QPoint at = port->mapTo(&view, QPoint(0, 0));
        const QPixmap window =
            view.screen()->grabWindow(view.winId(), at.x(), at.y(), port->width(), port->height());
        return window.toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The viewport painted whole from the view's state now, into an image of its own; the
    // recorder does not count that paint.
    QImage paintedWhole() {
        const int paints = recorder.paints;
        const QRegion painted = recorder.painted;
        const QImage image =
            view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        recorder.paints = paints;
        recorder.painted = painted;
        return image;
    }

    testing::AssertionResult screenIsWholePaint() {
        const QImage screen = onScreen();
        const QImage whole = paintedWhole();
        if (screen.size() != whole.size())
            return testing::AssertionFailure()
                   << "screen " << screen.width() << "x" << screen.height() << ", paint "
                   << whole.width() << "x" << whole.height();
        int differ = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (screen.pixel(x, y) != whole.pixel(x, y) && differ++ == 0)
                    first = QPoint(x, y);
        if (differ == 0)
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << differ << " pixels differ, the first at " << first.x() << "," << first.y()
               << " (row " << first.y() / view.fontMetrics().lineSpacing() << ")";
    }

    // The whole view on screen, frame and scroll bar included, and the same painted afresh.
    testing::AssertionResult viewIsWholePaint() {
        const QImage screen =
            view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const int paints = recorder.paints;
        const QRegion painted = recorder.painted;
        const QImage whole = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        recorder.paints = paints;
        recorder.painted = painted;
        if (screen == whole)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the view on screen differs from a whole paint";
    }

    static testing::AssertionResult sameImage(const QImage& a, const QImage& b) {
        if (a.size() != b.size())
            return testing::AssertionFailure() << "sizes differ";
        int differ = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y) && differ++ == 0)
                    first = QPoint(x, y);
        if (differ == 0)
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << differ << " pixels differ, the first at " << first.x() << "," << first.y();
    }

    bool paintedAll() const {
        return recorder.painted.contains(view.viewport()->rect()) &&
               QRegion(view.viewport()->rect()).subtracted(recorder.painted).isEmpty();
    }

    void addLines(int count, const QByteArray& prefix) {
        for (int i = 0; i < count; ++i)
            view.addLine(prefix + QByteArray::number(i));
    }

    // The window's receive path: a line that grows is the last line replaced, then the end shown.
    void growLastLine(const QByteArray& text) {
        view.deleteLastLine();
        view.addLine(text);
        view.moveToEnd();
    }

    LogView view;
    PaintRecorder recorder{view.viewport()};
};

TEST_F(LogPainting, LinesAppendedWhileFollowingMoveTheScreenAndPaintTheNewRows) {
    addLines(40, "earlier line ");
    view.moveToEnd();
    showNow();
    ASSERT_TRUE(screenIsWholePaint());
    for (int tick = 0; tick < 5; ++tick) {
        SCOPED_TRACE(tick);
        recorder.clear();
        addLines(tick + 1, "tick " + QByteArray::number(tick) + " line ");
        view.moveToEnd();
        showNow();
        EXPECT_TRUE(screenIsWholePaint());
        EXPECT_GT(recorder.paints, 0);
        EXPECT_FALSE(paintedAll()) << "only the new rows and the ones beside them";
    }
    const QScrollBar* bar = view.verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
}

// What reading adds to a row (the arrival-time prefix, find matches framed) is painted alike by
// partial and whole paints, while lines arrive and while they grow.
TEST_F(LogPainting, ArrivalTimesAndFindMatchesPaintAsAWholePaintDoes) {
    const qint64 arrival = QDateTime(QDate(2026, 12, 20), QTime(9, 8, 7, 6)).toMSecsSinceEpoch();
    for (int i = 0; i < 40; ++i)
        view.addLine("reading line " + QByteArray::number(i), arrival + i);
    view.setArrivalTimesShown(true);
    view.setHighlight(LogPattern(QStringLiteral("line"), false));
    view.moveToEnd();
    showNow();
    ASSERT_TRUE(screenIsWholePaint());
    QByteArray growing;
    for (int tick = 0; tick < 6; ++tick) {
        SCOPED_TRACE(tick);
        recorder.clear();
        view.addLine("new LINE " + QByteArray::number(tick), arrival + 100 + tick);
        growing += "li";
        view.deleteLastLine();
        view.addLine(growing, arrival + 200);
        view.moveToEnd();
        showNow();
        EXPECT_TRUE(screenIsWholePaint());
        EXPECT_FALSE(paintedAll());
    }
}

// With few lines the screen does not move: Time Stamps switched on and off repaint every row, and a
// short line arriving after its time stamp is painted as far as its stamp and text reach. The
// focus is elsewhere (on Start, say), so no caret widens what is repainted.
TEST_F(LogPainting, TimeStampsSwitchedAndShortStampedLinesPaintAsAWholePaintDoes) {
    const qint64 arrival = QDateTime(QDate(2026, 12, 20), QTime(9, 8, 7, 6)).toMSecsSinceEpoch();
    view.clearFocus();
    view.addLine("Open Com Port");
    view.addLine("first", arrival);
    view.moveToEnd();
    showNow();
    ASSERT_TRUE(screenIsWholePaint());
    for (const bool shown : {true, false, true}) {
        SCOPED_TRACE(shown);
        view.setArrivalTimesShown(shown);
        showNow();
        EXPECT_TRUE(screenIsWholePaint());
    }
    for (const QByteArray& text : {QByteArray("second"), QByteArray("x")}) {
        SCOPED_TRACE(text.constData());
        view.addLine(text, arrival + 500);
        view.moveToEnd();
        showNow();
        EXPECT_TRUE(screenIsWholePaint());
        view.deleteLastLine(); // grows, as the receive path shows it
        view.addLine(text + "y", arrival + 500);
        view.moveToEnd();
        showNow();
        EXPECT_TRUE(screenIsWholePaint());
    }
}

// 49 columns fit: the line fills its first row, then wraps onto a second one and a third.
TEST_F(LogPainting, AGrowingLineRepaintsItsRowsAndWrapsOntoNewOnes) {
    addLines(30, "line ");
    view.addLine("");
    view.moveToEnd();
    showNow();
    QByteArray text;
    for (const int length : {1, 2, 30, 48, 49, 50, 51, 97, 98, 99, 120}) {
        SCOPED_TRACE(length);
        while (text.size() < length)
            text += char('a' + text.size() % 26);
        recorder.clear();
        growLastLine(text);
        showNow();
        EXPECT_TRUE(screenIsWholePaint());
        EXPECT_FALSE(paintedAll()) << "the growing line's rows, not the view";
    }
    EXPECT_GE(view.verticalScrollBar()->maximum(), 30 + 3 - view.viewport()->height() / 17);
}

// Scrolled back, the screen stays where the user put it: lines arriving below it paint nothing,
// and a line that grows in sight repaints in place.
TEST_F(LogPainting, ScrolledBackTheViewDoesNotMoveAndALineInSightRepaintsInPlace) {
    addLines(40, "line ");
    view.addLine(QByteArray(60, 'g')); // two rows
    view.moveToEnd();
    showNow();
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->maximum() - 1); // the growing line's second row just below the view
    showNow();
    ASSERT_TRUE(screenIsWholePaint());
    int first = 0;
    int last = 0;
    view.visibleLines(&first, &last);
    ASSERT_EQ(last, 40);

    recorder.clear();
    QByteArray text(60, 'g');
    text += "rowing";
    view.deleteLastLine();
    view.addLine(text);
    showNow();
    EXPECT_TRUE(screenIsWholePaint());
    EXPECT_FALSE(paintedAll());
    int nowFirst = 0;
    view.visibleLines(&nowFirst, &last);
    EXPECT_EQ(nowFirst, first) << "the view did not scroll";

    view.addLine("below the view");
    view.addLine("and another");
    showNow();
    recorder.clear();
    view.addLine("yet another");
    showNow();
    // Only the new-lines cue changed (its count); the rows behind it are all that may be painted.
    QRect cue;
    for (QWidget* child : view.viewport()->findChildren<QWidget*>())
        if (child->isVisible())
            cue = cue.united(child->geometry());
    ASSERT_FALSE(cue.isEmpty()) << "the cue shows while scrolled back";
    EXPECT_TRUE(recorder.paints == 0 || cue.contains(recorder.painted.boundingRect()))
        << "nothing else in sight changed";
    EXPECT_TRUE(screenIsWholePaint());
    view.visibleLines(&nowFirst, &last);
    EXPECT_EQ(nowFirst, first);
}

struct SelectionCase {
    const char* name;
    LogView::TextPos anchor;
    LogView::TextPos caret;
    bool all;
};

class LogPaintingSelected : public LogPainting,
                            public testing::WithParamInterface<SelectionCase> {};

// The selection's colours go with the text the screen moves, and a selection that reaches the
// end grows with the lines that arrive.
TEST_P(LogPaintingSelected, SelectionStaysRightAsLinesArrive) {
    addLines(40, "selectable line ");
    view.moveToEnd();
    showNow();
    if (GetParam().all)
        view.selectAll();
    else
        view.setSelection(GetParam().anchor, GetParam().caret);
    view.moveToEnd();
    showNow();
    ASSERT_TRUE(view.hasSelection());
    ASSERT_TRUE(screenIsWholePaint());
    for (int tick = 0; tick < 4; ++tick) {
        SCOPED_TRACE(tick);
        addLines(2, "arriving " + QByteArray::number(tick) + " ");
        growLastLine("growing " + QByteArray(tick * 20, 'x'));
        showNow();
        EXPECT_TRUE(screenIsWholePaint());
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, LogPaintingSelected,
                         testing::Values(SelectionCase{"WithinOneLine", {36, 3}, {36, 12}, false},
                                         SelectionCase{"OverSeveralLines", {33, 5}, {38, 2}, false},
                                         SelectionCase{"ToTheEnd", {35, 0}, LogView::kEnd, false},
                                         SelectionCase{"All", {}, {}, true}),
                         [](const testing::TestParamInfo<SelectionCase>& info) {
                             return std::string(info.param.name);
                         });

// With the keyboard focus the caret is drawn at the end of the text and moves with it.
TEST_F(LogPainting, TheCaretFollowsTheEnd) {
    view.activateWindow();
    view.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_TRUE(view.hasFocus());
    addLines(40, "line ");
    view.moveToEnd();
    showNow();
    ASSERT_TRUE(screenIsWholePaint());
    for (const QByteArray& text : {QByteArray("a"), QByteArray("ab"), QByteArray(70, 'c')}) {
        SCOPED_TRACE(text.constData());
        growLastLine(text);
        showNow();
        EXPECT_TRUE(screenIsWholePaint());
        addLines(1, "next ");
        view.moveToEnd();
        showNow();
        EXPECT_TRUE(screenIsWholePaint());
    }
}

TEST_F(LogPainting, ACatchUpThatChangesNothingPaintsNothing) {
    addLines(50, "line ");
    view.moveToEnd();
    showNow();
    recorder.clear();
    view.moveToEnd(); // what the receive path says after every line
    view.flush();
    showNow();
    EXPECT_EQ(recorder.paints, 0);
    // The last line replaced by the same text is a change like any other: its rows repaint.
    growLastLine("line 49");
    showNow();
    EXPECT_GT(recorder.paints, 0);
    EXPECT_FALSE(paintedAll());
    EXPECT_TRUE(screenIsWholePaint());
}

// Bytes that are no character show as one replacement character each, as a copy and find give
// them: each in cells of its own between its neighbours, and each drawn there.
TEST_F(LogPainting, EachReplacementCharacterIsDrawnInItsOwnCells) {
    view.addLine("bad\xff\xfeutf");
    view.moveToEnd();
    showNow();
    ASSERT_EQ(view.lineText(0), QStringLiteral("bad\uFFFD\uFFFDutf"));
    const LogFontCells cells(view.font());
    const LogLine line("bad\xff\xfeutf", cells, 80);
    const std::vector<LogGlyph>& glyphs = line.glyphs();
    ASSERT_EQ(glyphs.size(), 8u) << "a glyph a character";
    const QImage image = paintedWhole();
    const QRgb base = view.palette().color(QPalette::Base).rgb();
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const LogGlyph& g = glyphs[size_t(k)];
        EXPECT_EQ(g.textPos, k);
        EXPECT_GE(g.cells, 1);
        if (k > 0) {
            EXPECT_EQ(g.column, glyphs[size_t(k) - 1].column + glyphs[size_t(k) - 1].cells);
        }
        const int left = int(std::ceil(LogView::kMargin + g.column * cells.cellWidth()));
        const int right = int((LogView::kMargin + (g.column + g.cells) * cells.cellWidth()));
        int ink = 0;
        for (int x = left; x < right; ++x)
            for (int y = 0; y < cells.rowHeight(); ++y)
                ink += image.pixel(x, y) != base;
        EXPECT_GT(ink, 0) << "drawn in its own cells";
    }
}

// A tick of short lines makes every row new; only as far as the text reaches, old and new, is
// painted: the rest of each row stays background.
TEST_F(LogPainting, ShortLinesThatRenewTheScreenPaintOnlyAsFarAsTheTextReaches) {
    addLines(60, "old ");
    view.moveToEnd();
    showNow();
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        recorder.clear();
        addLines(20, QByteArray(tick * 4, 'n'));
        view.moveToEnd();
        showNow();
        EXPECT_TRUE(screenIsWholePaint());
        const int right = view.viewport()->width() - 1;
        EXPECT_FALSE(recorder.painted.contains(QPoint(right, 0)));
        EXPECT_FALSE(recorder.painted.contains(QPoint(right, view.viewport()->height() - 1)));
    }
}

// Text beyond ASCII: accents and marks that stand above their letters, wide characters, pictures
// of control bytes, growing and moving with the screen.
TEST_F(LogPainting, TextBeyondAsciiPaintsAsAWholePaintDoes) {
    addLines(30, "plain ");
    for (int i = 0; i < 10; ++i)
        view.addLine("\xc3\x85ngstr\xc3\xb6m \xe6\xbc\xa2\xe5\xad\x97 a\xcc\x81\xcc\x81\xcc\x81 "
                     "\t\x01 " +
                     QByteArray::number(i));
    view.moveToEnd();
    showNow();
    ASSERT_TRUE(screenIsWholePaint());
    // Marks stacked high above and deep below their letter reach into the rows beside theirs.
    const QByteArray above = QByteArray("\xcc\x81").repeated(6);
    const QByteArray below = QByteArray("\xcc\x96").repeated(6);
    QByteArray text = "\xc3\x89";
    for (int tick = 0; tick < 6; ++tick) {
        SCOPED_TRACE(tick);
        text += "g" + above + "\xe2\x82\xac_y" + below;
        growLastLine(text);
        showNow();
        EXPECT_TRUE(screenIsWholePaint());
        addLines(1, "\xc3\x85 after ");
        view.moveToEnd();
        showNow();
        EXPECT_TRUE(screenIsWholePaint());
    }
}

// The view's ASCII is Qt's own drawing of the text, also where a paint is cut by the region a
// repaint asks for (across glyphs and along them), set off in the target, or scaled, as a view on
// a high-density screen or rendered into another widget is painted.
TEST_F(LogPainting, PaintedInPartAtAnOffsetOrScaledTheTextIsQtsDrawingOfIt) {
    QString ascii;
    for (char16_t ch = 0x20; ch < 0x7f; ++ch)
        ascii += QChar(ch);
    QStringList rows;
    for (int row = 0; row < 6; ++row) {
        rows.append(ascii.mid(row * 9, 40));
        view.addLine(rows.back().toLatin1());
    }
    view.setFocusPolicy(Qt::NoFocus); // no caret: Qt's drawing has none
    view.clearFocus();
    showNow();
    QtDrawnRows byQt(rows, view);
    const int rowHeight = LogFontCells(view.font()).rowHeight();
    const QRegion bands = QRegion(QRect(5, 3, 150, rowHeight * 2)) +
                          QRegion(QRect(200, rowHeight * 3 + 5, 97, rowHeight + 3));
    for (const QRegion& region : {QRegion(), bands}) {
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message()
                         << (region.isEmpty() ? "whole" : "in part") << ", x" << scale);
            QImage images[2];
            QWidget* const painted[2] = {view.viewport(), &byQt};
            for (int i = 0; i < 2; ++i) {
                images[i] =
                    QImage(byQt.size() * 2 + QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
                images[i].fill(Qt::black);
                QPainter painter(&images[i]);
                painter.scale(scale, scale);
                painted[i]->render(&painter, QPoint(7, 11), region);
            }
            EXPECT_TRUE(sameImage(images[0], images[1]));
        }
    }
}

// The scroll bar shows its range and value as they are, and is not painted again while it would
// look the same: the log following its end with the handle at its least length.
// Nothing measured or drawn in one font is used in another: after each change of size the screen
// shows what a view made with that font paints, for ASCII, wide and combining characters, the
// board's colours and bold, at the end and scrolled back.
TEST_F(LogPainting, AfterEachFontChangeTheViewPaintsAsAViewMadeWithThatFont) {
    const QList<QByteArray> lines = {
        "plain ascii text that is long enough to wrap over more than one row at small sizes",
        "\xe2\x82\xac caf\xc3\xa9 \xe6\xbc\xa2\xe5\xad\x97 e\xcc\x81 wide and combining",
        "\x1b[31mred\x1b[0m plain \x1b[1;32mbold green\x1b[0m",
    };
    const auto fill = [&lines](LogView& log) {
        for (int i = 0; i < 60; ++i)
            log.addLine(lines[i % lines.size()], 1000 + i);
        log.moveToEnd();
    };
    fill(view);
    showNow();
    view.clearFocus();
    for (const bool scrolledBack : {false, true}) {
        for (const int pixels : {48, 8, 20, 14}) {
            SCOPED_TRACE(testing::Message() << pixels << (scrolledBack ? " px, scrolled" : " px"));
            QFont font = view.font();
            font.setPixelSize(pixels);
            view.setFont(font);
            showNow();
            EXPECT_TRUE(screenIsWholePaint());
            LogView fresh;
            fresh.setFocusPolicy(Qt::NoFocus); // no caret drawn, as in the view
            fresh.setFont(font);
            fresh.resize(view.size());
            fill(fresh);
            fresh.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
            QCoreApplication::sendPostedEvents();
            if (scrolledBack)
                fresh.verticalScrollBar()->setValue(view.verticalScrollBar()->value());
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(fresh.verticalScrollBar()->value(), view.verticalScrollBar()->value());
            const QImage made =
                fresh.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_TRUE(sameImage(made, paintedWhole()))
                << "the view paints otherwise than one made with the font";
        }
        QScrollBar* bar = view.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        showNow();
    }
}

TEST_F(LogPainting, TheScrollBarIsRepaintedOnlyWhenItLooksDifferent) {
    QScrollBar* bar = view.verticalScrollBar();
    PaintRecorder barPaints(bar);
    for (int tick = 0; tick < 4; ++tick) {
        SCOPED_TRACE(tick);
        barPaints.clear();
        addLines(8, "short log ");
        view.moveToEnd();
        showNow();
        EXPECT_TRUE(viewIsWholePaint());
        if (tick > 0) {
            EXPECT_GT(barPaints.paints, 0) << "the handle shrinks as the log grows";
        }
    }
    addLines(20000, "long log ");
    view.moveToEnd();
    showNow();
    ASSERT_TRUE(viewIsWholePaint());
    for (int tick = 0; tick < 4; ++tick) {
        SCOPED_TRACE(tick);
        barPaints.clear();
        addLines(5, "arriving ");
        view.moveToEnd();
        showNow();
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_EQ(bar->maximum() + bar->pageStep(), 20032 + 5 * (tick + 1));
        EXPECT_EQ(barPaints.paints, 0);
        EXPECT_TRUE(viewIsWholePaint());
    }
    bar->setValue(bar->maximum() / 2);
    showNow();
    EXPECT_GT(barPaints.paints, 0);
    EXPECT_TRUE(viewIsWholePaint());
    barPaints.clear();
    view.addLine("arriving while scrolled back");
    showNow();
    EXPECT_TRUE(viewIsWholePaint());
}

// Another part of the window asking for a region to be painted gets that region painted in full,
// whatever the log itself thinks has changed.
TEST_F(LogPainting, AnyRegionAskedForIsPainted) {
    addLines(50, "line ");
    view.moveToEnd();
    showNow();
    recorder.clear();
    const QRect asked(10, 100, 200, 40);
    view.viewport()->update(asked);
    showNow();
    EXPECT_TRUE(recorder.painted.contains(asked));
    EXPECT_TRUE(screenIsWholePaint());
}

TEST_F(LogPainting, WholeRepaintsWhereTheLayoutOrTheLookChanges) {
    addLines(60, "a line long enough to wrap when the view is narrowed ");
    view.moveToEnd();
    showNow();
    const auto expectWholeRepaint = [this](const char* what) {
        SCOPED_TRACE(what);
        showNow();
        EXPECT_TRUE(paintedAll());
        EXPECT_TRUE(screenIsWholePaint());
        recorder.clear();
    };
    recorder.clear();
    view.resize(300, 215);
    expectWholeRepaint("narrowed: every line wraps anew");
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, QColor("#203040"));
    palette.setColor(QPalette::Text, QColor("#f0e010"));
    view.setPalette(palette);
    expectWholeRepaint("new colours");
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->maximum() - 3);
    expectWholeRepaint("scrolled by the user");
    view.moveToEnd();
    showNow();
    EXPECT_TRUE(screenIsWholePaint()) << "back to the end";
    recorder.clear();
    QFont font = view.font();
    font.setPixelSize(16);
    view.setFont(font);
    expectWholeRepaint("another font");
    view.clearLines();
    expectWholeRepaint("cleared");
}

} // namespace
