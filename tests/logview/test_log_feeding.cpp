// The log view fed as the window feeds it: the receive examples through the line assembler give
// the same lines as a plain list of lines, a line taller than the view, a font change, and the
// window's own colour themes reaching the paint.

#include "FakeLog.h"
#include "LineAssembler.h"
#include "LogFontCells.h"
#include "LogNewLinesCue.h"
#include "LogView.h"
#include "LogViewLines.h"
#include "QtPrinters.h"
#include "Theme.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A size in pixels, not points, keeps the cell size independent of the screen's DPI, which the
// wrapping tests rely on.
QFont logFont(int pixelSize = 14) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(pixelSize);
    return font;
}

struct ReceiveCase {
    const char* name;
    LineMode mode;
    QByteArray bytes;
    QStringList lines;
};

class LogViewReceives : public testing::TestWithParam<ReceiveCase> {};

// The view keeps exactly what a list of lines keeps for the same calls.
TEST_P(LogViewReceives, SameLinesAsAPlainList) {
    LogView view;
    LogViewLines viewLines(view);
    FakeLog list;
    LineAssembler toView(viewLines);
    LineAssembler toList(list);
    // Both assemblers get the same bytes one at a time. The cast gives bytes from 0x80 up as 128
    // to 255 where char is signed.
    for (const char b : GetParam().bytes) {
        toView.Receive(quint8(b), GetParam().mode);
        toList.Receive(quint8(b), GetParam().mode);
    }
    // Some examples stop without a line ending, such as "cd" after "ab\r\n", so both sides are
    // flushed before they are compared.
    toView.flush();
    toList.flush();
    QStringList shown;
    for (int i = 0; i < view.lineCount(); ++i)
        shown << view.lineText(i);
    EXPECT_EQ(shown, list.texts());
    // Agreement with the list alone would miss a mistake the assembler makes on both sides; the
    // written-out lines catch it.
    EXPECT_EQ(shown, GetParam().lines);
}

// ZeroNeverShown passes its size, 4, because a QByteArray made from a bare literal would stop at
// the zero. In FullLineThenNext the 1024th byte, "y", starts a second line though no line ending
// came.
INSTANTIATE_TEST_SUITE_P(
    Examples, LogViewReceives,
    testing::Values(ReceiveCase{"LfDropsCr", LineMode::LF, "ab\r\ncd", {"ab", "cd"}},
                    ReceiveCase{"CrDropsLf", LineMode::CR, "ab\r\ncd", {"ab", "cd"}},
                    ReceiveCase{"CrLfDropsLoneLf", LineMode::CRLF, "ab\ncd\r\n", {"abcd"}},
                    ReceiveCase{"CrLfThenLf", LineMode::CRLF, "ab\r\n\n", {"ab", ""}},
                    ReceiveCase{"LoneLfIsAnEmptyLine", LineMode::LF, "\n", {""}},
                    ReceiveCase{"ZeroNeverShown", LineMode::LF, QByteArray("a\0b\n", 4), {"ab"}},
                    ReceiveCase{"FullLineThenNext",
                                LineMode::LF,
                                QByteArray(1023, 'x') + "y",
                                {QString(1023, u'x'), "y"}}),
    [](const testing::TestParamInfo<ReceiveCase>& info) { return std::string(info.param.name); });

class LogViewShown : public testing::Test {
protected:
    LogViewShown() {
        view.setFont(logFont());
        view.resize(400, 200);
        view.show();
    }
    // Delivers at once what is posted to the view itself, without running an event loop; events
    // posted to other objects stay queued.
    void settle() { QCoreApplication::sendPostedEvents(&view); }
    LogView view;
};

TEST_F(LogViewShown, ALineTallerThanTheViewShowsItsEndAndScrollsWithin) {
    view.addLine("before");
    view.addLine(QByteArray(20000, 'x') + "END");
    view.moveToEnd();
    settle();
    EXPECT_FALSE(view.characterRect({1, 20002}).isEmpty()) << "the line's end is on screen";
    EXPECT_TRUE(view.characterRect({1, 0}).isEmpty());
    QScrollBar* bar = view.verticalScrollBar();
    const int bottom = bar->value();
    // An angle delta of +120 is one wheel notch upwards, so the bar's value must fall. The event
    // goes to the viewport, where a scroll area takes its wheel input.
    QWheelEvent wheel(QPointF(10, 10), view.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_LT(bar->value(), bottom);
    int first = -1;
    int last = -1;
    view.visibleLines(&first, &last);
    EXPECT_EQ(first, 1) << "still inside the long line";
    EXPECT_TRUE(view.characterRect({1, 20002}).isEmpty());
}

TEST_F(LogViewShown, AFontChangeRewrapsAndKeepsTheEndInView) {
    for (int i = 0; i < 300; ++i)
        view.addLine(QByteArray("\xe2\x82\xac ") + QByteArray(60, 'a' + i % 26)); // "€ aaa..."
    view.moveToEnd();
    settle();
    // Maximum plus page step is the height of the whole log. The maximum alone would grow even
    // without rewrapping, since fewer of the taller rows fit on a page.
    const int rows = view.verticalScrollBar()->maximum() + view.verticalScrollBar()->pageStep();
    view.setFont(logFont(28));
    settle();
    const int rowsLarger =
        view.verticalScrollBar()->maximum() + view.verticalScrollBar()->pageStep();
    EXPECT_GT(rowsLarger, rows) << "wider cells, more rows";
    // Nothing calls moveToEnd again after the font change, so the view itself must have stayed at
    // the end.
    EXPECT_FALSE(view.characterRect(LogView::kEnd).isEmpty());
}

// Away from the end, the line at the top stays there at every size, from the row that shows the
// character the top row started with; the caret stays on its character; every line takes the rows
// it needs at the new size.
TEST_F(LogViewShown, AFontChangeKeepsTheLineAtTheTopAndTheCaretAndRewrapsEveryLine) {
    constexpr int kLines = 100;
    constexpr int kLength = 127;
    for (int i = 0; i < kLines; ++i)
        view.addLine(QByteArray::number(i).rightJustified(3, '0') +
                     QByteArray(kLength - 3, char('a' + i % 26)));
    view.moveToEnd();
    settle();
    const auto columnsAt = [this](int pixels) {
        return int((view.viewport()->width() - 2 * LogView::kMargin) /
                   LogFontCells(logFont(pixels)).cellWidth());
    };
    ASSERT_LT(columnsAt(14), kLength) << "the lines wrap";
    view.setSelection({60, 5}, {60, 5});
    QScrollBar* bar = view.verticalScrollBar();
    const int rowsALine = (kLength + columnsAt(14) - 1) / columnsAt(14);
    bar->setValue(40 * rowsALine + 2); // line 40's third row at the top
    settle();
    ASSERT_EQ(view.characterRect({40, 2 * columnsAt(14)}).top(), 0);

    for (const int pixels : {22, 48, 8, 14}) {
        SCOPED_TRACE(pixels);
        const LogView::TextPos topLeft = view.positionAt(QPoint(LogView::kMargin + 1, 1));
        ASSERT_EQ(topLeft.line, 40);
        view.setFont(logFont(pixels));
        settle();
        const int columns = columnsAt(pixels);
        EXPECT_EQ(bar->maximum() + bar->pageStep(), kLines * ((kLength + columns - 1) / columns));
        int first = -1;
        int last = -1;
        view.visibleLines(&first, &last);
        EXPECT_EQ(first, 40);
        const QRect kept = view.characterRect(topLeft);
        EXPECT_FALSE(kept.isEmpty());
        EXPECT_GE(kept.top(), 0);
        EXPECT_LT(kept.top(), LogFontCells(logFont(pixels)).rowHeight()) << "on the top row";
        EXPECT_EQ(view.caret(), (LogView::TextPos{60, 5}));
        EXPECT_FALSE(view.followsEnd());
    }

    view.scrollToEnd();
    view.setFont(logFont(48));
    settle();
    EXPECT_TRUE(view.followsEnd());
    EXPECT_FALSE(view.characterRect(LogView::kEnd).isEmpty());
    EXPECT_EQ(bar->value(), bar->maximum());
}

// A caret the user sees stays in sight at a larger size: the view keeps its top line while the
// caret still shows below it, and moves down only as far as the caret needs.
TEST_F(LogViewShown, AFontChangeKeepsASeenCaretInSight) {
    for (int i = 0; i < 100; ++i)
        view.addLine("line " + QByteArray::number(i));
    view.moveToEnd();
    settle();
    view.verticalScrollBar()->setValue(40);
    settle();
    int first = -1;
    int last = -1;
    view.visibleLines(&first, &last);
    ASSERT_EQ(first, 40);
    ASSERT_GT(last, first + 4);
    const struct {
        const char* where;
        int caretLine;
        bool topKept;
    } cases[] = {{"on the top row", first, true},
                 {"on the second row", first + 1, true},
                 {"on the bottom row", last, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        view.setFont(logFont());
        view.verticalScrollBar()->setValue(40);
        view.setSelection({c.caretLine, 2}, {c.caretLine, 2});
        settle();
        ASSERT_FALSE(view.characterRect({c.caretLine, 2}).isEmpty());
        view.setFont(logFont(48));
        settle();
        EXPECT_FALSE(view.characterRect({c.caretLine, 2}).isEmpty()) << "the caret is in sight";
        view.visibleLines(&first, &last);
        if (c.topKept)
            EXPECT_EQ(first, 40);
        else
            EXPECT_EQ(last, c.caretLine) << "scrolled only as far as the caret needs";
        EXPECT_EQ(view.caret(), (LogView::TextPos{c.caretLine, 2}));
        EXPECT_FALSE(view.followsEnd());
    }
}

// A font in which a character takes more cells than before widens the lines that hold it: they
// are measured again, not only recounted. Lines of ASCII alone are as wide in any font.
TEST_F(LogViewShown, AFontThatWidensACharacterMeasuresItsLinesAgain) {
    const QByteArray dashes = QByteArray("\xe2\x80\x94").repeated(30); // em dashes
    for (int i = 0; i < 50; ++i)
        view.addLine(i % 2 ? dashes : QByteArray(30, 'a'));
    view.moveToEnd();
    settle();
    QFont proportional(QStringLiteral("DejaVu Sans"));
    proportional.setPixelSize(14);
    const LogFontCells before(logFont());
    const LogFontCells after(proportional);
    const char32_t dash = 0x2014;
    ASSERT_LT(before.cellsOf(dash), after.cellsOf(dash)) << "the fixture's fonts differ there";
    view.setFont(proportional);
    settle();
    const int columns = int((view.viewport()->width() - 2 * LogView::kMargin) / after.cellWidth());
    const auto rowsOf = [columns](int cells) { return (cells + columns - 1) / columns; };
    QScrollBar* bar = view.verticalScrollBar();
    EXPECT_EQ(bar->maximum() + bar->pageStep(),
              25 * rowsOf(30) + 25 * rowsOf(30 * after.cellsOf(dash)));
    EXPECT_FALSE(view.characterRect(LogView::kEnd).isEmpty());
}

// A line measured again in a new font measures as it would have on arriving in that font: as it
// shows, its sequences hidden, and as it shows raw, for the board's lines, the program's own and a
// style that one line leaves on for the next.
TEST_F(LogViewShown, ALineMeasuredAgainInANewFontMeasuresAsOneArrivingInIt) {
    const QByteArray dashes = QByteArray("\xe2\x80\x94").repeated(30); // em dashes
    const QByteArray coloured = "\x1b[31m" + dashes + "\x1b[0m";
    struct Line {
        QByteArray bytes;
        bool arrived;
        bool own;
    };
    const Line lines[] = {
        {dashes, true, false},
        {coloured, true, false},
        {coloured, true, true},   // sent: shows its bytes as they are
        {coloured, false, false}, // a status line
        {"\x1b[32m" + dashes, true, false},
        {dashes + "\x1b[0m", true, false}, // the style the line before left open ends here
        {QByteArray(30, 'a'), true, false},
    };
    QFont proportional(QStringLiteral("DejaVu Sans"));
    proportional.setPixelSize(14);
    ASSERT_LT(LogFontCells(logFont()).cellsOf(0x2014), LogFontCells(proportional).cellsOf(0x2014))
        << "the fixture's fonts differ there";
    LogView fresh;
    fresh.setFont(proportional);
    fresh.resize(view.size());
    fresh.show();
    for (LogView* log : {&view, &fresh}) {
        for (const Line& line : lines) {
            log->addLine(line.bytes, line.arrived ? 1000 : LogStore::kNoArrival);
            if (line.own)
                log->markLastLine(LogStore::Own);
        }
        QCoreApplication::sendPostedEvents(log);
    }
    view.setFont(proportional);
    settle();
    for (int i = 0; i < fresh.lineCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(view.rows().widthCode(i), fresh.rows().widthCode(i));
        EXPECT_EQ(view.rows().rawWidthCode(i), fresh.rows().rawWidthCode(i));
    }
    for (const LogTextMode mode : {LogTextMode::Styled, LogTextMode::Raw}) {
        view.setTextMode(mode);
        fresh.setTextMode(mode);
        settle();
        QCoreApplication::sendPostedEvents(&fresh);
        EXPECT_EQ(view.verticalScrollBar()->maximum(), fresh.verticalScrollBar()->maximum());
    }
}

// The new-lines cue is read at the log's size, under the window's style sheet too, and stays
// whole in the corner of a log as wide as the window's.
TEST(LogViewCue, TakesTheLogsFontSizeUnderAStyleSheet) {
    QWidget window;
    auto* view = new LogView(&window);
    view->setObjectName(QStringLiteral("Memo1"));
    view->resize(660, 444);
    applyColourTheme(&window, 0);
    view->setFont(logFont());
    window.resize(660, 444);
    window.show();
    for (int i = 0; i < 50; ++i)
        view->addLine("line " + QByteArray::number(i));
    QCoreApplication::sendPostedEvents();
    view->verticalScrollBar()->setValue(0);
    view->addLine("new");
    view->moveToEnd();
    QCoreApplication::sendPostedEvents();
    auto* cue = view->findChild<LogNewLinesCue*>("NewLinesCue");
    ASSERT_TRUE(cue && cue->isVisible());
    for (const int pixels : {48, 8, 14}) {
        SCOPED_TRACE(pixels);
        view->setFont(logFont(pixels));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(cue->font().pixelSize(), pixels);
        EXPECT_EQ(cue->size(), cue->sizeHint());
        EXPECT_TRUE(view->viewport()->rect().contains(cue->geometry()));
    }
}

class LogViewThemes : public testing::TestWithParam<int> {};

// The window's own sheets colour the log as they say; no sheet leaves the platform's palette.
TEST_P(LogViewThemes, ColoursOfTheSheetReachThePalette) {
    QWidget window;
    LogView* view = new LogView(&window);
    // The sheet's rule selects by this object name, so it is set before the theme is applied.
    view->setObjectName(QStringLiteral("Memo1"));
    const QPalette before = view->palette();
    applyColourTheme(&window, GetParam());
    const QString sheet = styleSheetForTheme(GetParam());
    // Showing the window polishes its widgets, which brings the sheet's colours into their
    // palettes before they are read.
    window.show();
    QCoreApplication::sendPostedEvents();
    if (sheet.isEmpty()) {
        EXPECT_EQ(view->palette().color(QPalette::Base), before.color(QPalette::Base));
        return;
    }
    const qsizetype at = sheet.indexOf(QStringLiteral("#Memo1 {"));
    ASSERT_GE(at, 0);
    const QString rule = sheet.mid(at, sheet.indexOf(u'}', at) - at);
    // Returns the colour between the property's colon and the next semicolon. The property is
    // passed with its four-space indent and must follow a newline, so "    color" cannot match the
    // end of "background-color"; the sheet has to keep that layout.
    auto colourOf = [&rule](const QString& property) {
        const qsizetype start = rule.indexOf(u'\n' + property + u':');
        const qsizetype value = rule.indexOf(u':', start) + 1;
        return QColor(rule.mid(value, rule.indexOf(u';', value) - value).trimmed());
    };
    EXPECT_EQ(view->palette().color(QPalette::Text), colourOf(QStringLiteral("    color")));
    EXPECT_EQ(view->palette().color(QPalette::Base),
              colourOf(QStringLiteral("    background-color")));
}

INSTANTIATE_TEST_SUITE_P(Themes, LogViewThemes, testing::Values(0, 1, 2));

} // namespace
