// The log view: its five operations, what a line shows, selection and copy, theme colours,
// wrapping and following the end across resizes (what a screen reader gets:
// test_log_accessible).

#include "LogView.h"
#include "PaintRecorder.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Drives a LogView widget through its public calls, synthetic input and style sheets, and checks
// the resulting text, scroll bar, clipboard and pixels. Stored lines change at once, while layout
// and scroll range wait for a posted event; the tests therefore add lines, call settle, and then
// ask for visible lines, character rectangles or bar values. The fixture gives each of its tests a
// new shown view, and the theme tests build their own window to put the style sheet on a parent.
// The clipboard belongs to the application and is shared between tests.
class LogViewTest : public testing::Test {
protected:
    // A fixed pitch makes short lines take one row and long ones wrap evenly, on which the row
    // counts rest; the style hint asks for another monospaced font where the named one is absent.
    // The view gets its size and is shown before a test adds lines, since wrapping and scroll
    // ranges depend on that size.
    LogViewTest() {
        QFont font(QStringLiteral("FixedSys"), 14);
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
        view.setFont(font);
        view.resize(660, 444);
        view.show();
    }

    // The view as the window leaves it at the end of a tick.
    void settle() { QCoreApplication::sendPostedEvents(&view); }

    // Gives the lower end of what visibleLines reports. After adding lines or resizing, call
    // settle first so that the answer is for the new layout.
    int visibleLast() {
        int first = 0;
        int last = 0;
        view.visibleLines(&first, &last);
        return last;
    }

    // Numbers start at 0 in each call, so on an empty log a line's text tells its index.
    void addLines(int count, const QByteArray& prefix = "line ") {
        for (int i = 0; i < count; ++i)
            view.addLine(prefix + QByteArray::number(i));
    }

    LogView view;
};

TEST_F(LogViewTest, FiveOperations) {
    EXPECT_EQ(view.lineCount(), 0);
    // With no line to remove, the count must stay at 0 and not go below it.
    view.deleteLastLine(); // nothing on an empty log
    EXPECT_EQ(view.lineCount(), 0);

    view.addLine("");
    EXPECT_EQ(view.lineCount(), 1) << "an empty line counts as a line";
    view.addLine("ab");
    view.deleteLastLine();
    EXPECT_EQ(view.lineCount(), 1);
    EXPECT_EQ(view.line(0), QByteArray()) << "the earlier line stays as it was";
    view.addLine("ab");
    // The leading break is the empty line: it must survive the deletion of its neighbour and still
    // count when the text is joined.
    EXPECT_EQ(view.toPlainText(), QStringLiteral("\nab"));

    view.clearLines();
    EXPECT_EQ(view.lineCount(), 0);
    EXPECT_EQ(view.toPlainText(), QString());
    view.addLine("x");
    EXPECT_EQ(view.toPlainText(), QStringLiteral("x"));
}

TEST_F(LogViewTest, KeepsBytesAsReceivedAcrossManySegments) {
    // Enough lines to fill several storage segments, deleted back over a segment boundary.
    for (int i = 0; i < 10000; ++i)
        view.addLine(QByteArray::number(i));
    for (int i = 0; i < 8000; ++i)
        view.deleteLastLine();
    EXPECT_EQ(view.lineCount(), 2000);
    EXPECT_EQ(view.line(1999), QByteArray("1999"));
    EXPECT_EQ(view.line(0), QByteArray("0"));
    EXPECT_EQ(view.line(2000), QByteArray()) << "outside the log";
    // The length is given because the array holds a zero byte, at which a plain C string would
    // end. 0xff is not valid in UTF-8, so a line that went through a text conversion would not
    // come back the same.
    view.addLine(QByteArray("\xff\x00z", 3));
    EXPECT_EQ(view.line(2000), QByteArray("\xff\x00z", 3));
    EXPECT_EQ(view.line(1999), QByteArray("1999"));
}

TEST_F(LogViewTest, PerByteReplacementShowsOnceAtTheEndOfTheTick) {
    // Starts from a single row laid out with a scroll maximum of 0, so the long line at the end
    // has to change the range and the count of changes means something.
    view.addLine("");
    settle();
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_EQ(bar->maximum(), 0);
    int rangeChanges = 0;
    QObject::connect(bar, &QScrollBar::rangeChanged, [&] { ++rangeChanges; });
    PaintRecorder counter(view.viewport());
    // Long enough to wrap over several pages, so a view that laid out every change would move
    // its scroll range many times.
    QByteArray text;
    // Each round replaces the line by one that is a character longer. No event is delivered inside
    // the loop, so the requests of 3000 rounds have to come down to a single layout and a single
    // repaint.
    for (int i = 0; i < 3000; ++i) {
        text += char('a' + i % 26);
        view.deleteLastLine();
        view.addLine(text);
        view.moveToEnd();
    }
    EXPECT_EQ(rangeChanges, 0) << "nothing is laid out while the tick runs";
    EXPECT_EQ(counter.paints, 0) << "nothing is painted while the tick runs";
    settle();
    EXPECT_EQ(rangeChanges, 1) << "the scroll range is set once per tick";
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()) << "the end is in view";
    QCoreApplication::processEvents(); // the repaint the catch-up asked for
    EXPECT_EQ(counter.paints, 1) << "one repaint for the whole tick";
    EXPECT_EQ(view.lineCount(), 1);
    EXPECT_EQ(view.line(0), text);
}

// Storage is kept in segments of lines; a line that grows byte by byte across the boundary of
// two segments, and is then deleted back over it, keeps its bytes and its neighbours'.
TEST_F(LogViewTest, ReplacementAcrossAStorageBoundaryKeepsEveryLine) {
    // 4095 puts the two growing lines at indices 4095 and 4096, on either side of a multiple of
    // 4096; 4096 puts both behind it, and 8191 straddles the next multiple.
    for (const int before : {4095, 4096, 8191}) {
        SCOPED_TRACE(before);
        view.clearLines();
        addLines(before);
        for (int n = 0; n < 2; ++n) {
            QByteArray text;
            for (int i = 0; i < 50; ++i) {
                text += char('A' + i % 26);
                // The first round has nothing of its own to replace; deleting there would take the
                // line before it.
                if (i > 0)
                    view.deleteLastLine();
                view.addLine(text);
            }
        }
        ASSERT_EQ(view.lineCount(), before + 2);
        EXPECT_EQ(view.line(before - 1), "line " + QByteArray::number(before - 1));
        EXPECT_EQ(view.line(before).size(), 50);
        EXPECT_EQ(view.line(before + 1).size(), 50);
        // Two deletions take the grown lines and the third the last numbered one. With 4095 lines
        // before, 4094 remain and the last index is 4093.
        view.deleteLastLine();
        view.deleteLastLine();
        view.deleteLastLine();
        ASSERT_EQ(view.lineCount(), before - 1);
        EXPECT_EQ(view.line(before - 2), "line " + QByteArray::number(before - 2));
        settle();
        EXPECT_EQ(visibleLast(), before - 2);
    }
}

TEST_F(LogViewTest, CopiesAWrappedLineAndMultiByteTextAsPlainText) {
    const QByteArray wide(300, 'w'); // wraps over several rows
    view.addLine("first");
    view.addLine(wide);
    view.addLine("gr\xc3\xbc\xc3\x9f dich \xe2\x82\xac"); // "grüß dich €" in UTF-8
    settle();
    // Columns count characters and not bytes: the four columns taken from the third line are 6
    // bytes of UTF-8. Breaks may appear in the result only between lines, not where the 300
    // letters wrap.
    view.setSelection({0, 2}, {2, 4});
    EXPECT_EQ(view.selectedText(),
              QStringLiteral("rst\n") + QString(300, u'w') + QStringLiteral("\ngr\u00fc\u00df"));
    view.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view.selectedText());
    EXPECT_EQ(view.lineText(2), QStringLiteral("gr\u00fc\u00df dich \u20ac"));
}

// A byte order mark that the board sends at the start of a line is a character it sent.
TEST_F(LogViewTest, ByteOrderMarkAtTheStartOfALineStaysInTheText) {
    // Qt's UTF-8 decoding takes these three bytes at the start of its input for a signature and
    // drops them, so the start of a line is where the character can get lost. The second line has
    // it at the end for comparison.
    view.addLine("\xEF\xBB\xBFok");
    view.addLine("mid\xEF\xBB\xBF");
    settle();
    EXPECT_EQ(view.lineText(0), QString(QChar(0xFEFF)) + "ok");
    EXPECT_EQ(view.lineText(1), "mid" + QString(QChar(0xFEFF)));
    EXPECT_EQ(view.toPlainText(), view.lineText(0) + "\n" + view.lineText(1));
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QChar(0xFEFF)));
}

TEST_F(LogViewTest, SelectAllCopiesTheWholeLogAsLinesGrow) {
    addLines(2000);
    settle();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    // There is no settle after this, so the copy has to come from the stored lines and not from
    // what was last laid out. The selection's lower end moves with the log and takes this line in.
    view.addLine("added after select all");
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied, view.toPlainText());
    EXPECT_TRUE(copied.startsWith(QStringLiteral("line 0\nline 1\n")));
    EXPECT_TRUE(copied.endsWith(QStringLiteral("line 1999\nadded after select all")));
}

TEST_F(LogViewTest, KeyboardSelectionExtendsFromTheCaret) {
    view.addLine("hello world");
    view.addLine("second");
    settle();
    // Puts the caret at {0, 0}, which stays the fixed end of the selections below until Left
    // without Shift drops them.
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedText(), QStringLiteral("he"));
    // Down keeps the cell: from column 2 of the first line the caret goes to column 2 of the
    // second, so the selection crosses the break and ends after "se".
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedText(), QStringLiteral("hello world\nse"));
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view.selectedText(), QStringLiteral("hello world\nsecond"));
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_FALSE(view.hasSelection());
}

TEST_F(LogViewTest, MouseSelectsByDragWordAndLine) {
    view.addLine("alpha beta_gamma delta");
    settle();
    // Column 6 is the "b" of beta_gamma and column 11 the "g" after the underscore; a drag between
    // their left edges covers columns 6 to 10.
    const QRect b = view.characterRect({0, 6});
    const QRect e = view.characterRect({0, 11});
    ASSERT_FALSE(b.isEmpty());
    QWidget* port = view.viewport();
    QTest::mouseDClick(port, Qt::LeftButton, {}, b.center());
    EXPECT_EQ(view.selectedText(), QStringLiteral("beta_gamma"));
    QTest::mousePress(port, Qt::LeftButton, {}, b.center()); // third click of a triple click
    EXPECT_EQ(view.selectedText(), QStringLiteral("alpha beta_gamma delta"));
    QTest::mouseRelease(port, Qt::LeftButton, {}, b.center());

    // Lets the double-click interval run out, so that the next press starts a new drag and is not
    // counted into the click series before it.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    // One pixel inside the left edge, so that the nearest place for the caret is before the
    // character and not after it.
    QTest::mousePress(port, Qt::LeftButton, {}, b.topLeft() + QPoint(1, 2));
    QTest::mouseMove(port, e.topLeft() + QPoint(1, 2));
    // A move has no button as its cause; the held ones go into the buttons argument. Naming the
    // left button there makes this a drag, whatever button state the call above passes on.
    QMouseEvent move(QEvent::MouseMove, QPointF(e.topLeft() + QPoint(1, 2)),
                     port->mapToGlobal(QPointF(e.topLeft() + QPoint(1, 2))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::LeftButton, {}, e.topLeft() + QPoint(1, 2));
    EXPECT_EQ(view.selectedText(), QStringLiteral("beta_"));
}

// Style sheets reach the palette the view paints with, whichever selector names it.
class LogViewTheme : public testing::TestWithParam<const char*> {};

QColor pixelOf(const QImage& image, QPoint at) {
    return image.pixelColor(at);
}

// One pixel of exactly this colour is enough, alpha left aside. Blended glyph edges do not match,
// so the area needs a fully covered pixel. Both loops include their upper bound because QRect's
// right and bottom are the last pixels inside. The area is taken as image pixels, which fits a
// grab at a device pixel ratio of 1.
bool hasColour(const QImage& image, QRect area, QColor colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
    return false;
}

TEST_P(LogViewTheme, StyleSheetColoursReachThePaint) {
    QWidget window;
    window.setStyleSheet(QString::fromLatin1(GetParam()) +
                         QStringLiteral(" { color: #f0e010; background-color: #203040;"
                                        " selection-background-color: #c04080;"
                                        " selection-color: #10f0f0; }"));
    // The window owns the view as its parent and deletes it.
    LogView* view = new LogView(&window);
    view->setObjectName(QStringLiteral("Memo1"));
    view->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 14));
    view->resize(400, 200);
    window.resize(400, 200);
    window.show();
    // Columns 0 to 9 stay plain and 11 to 20 are selected, the end at 21 being exclusive. A run of
    // wide letters offers many pixels in which to find the pure text colour.
    view->addLine("MMMMMMMMMM MMMMMMMMMM");
    view->setSelection({0, 11}, {0, 21});
    // With no receiver named, this delivers the events posted to the window as well as the view,
    // so that pending style and layout work is done before palette and picture are read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view->palette().color(QPalette::Text), QColor("#f0e010"));
    EXPECT_EQ(view->palette().color(QPalette::Base), QColor("#203040"));
    EXPECT_EQ(view->palette().color(QPalette::Highlight), QColor("#c04080"));

    const QImage image = view->viewport()->grab().toImage();
    const QRect plain = view->characterRect({0, 0}).united(view->characterRect({0, 9}));
    const QRect selected = view->characterRect({0, 11}).united(view->characterRect({0, 20}));
    // Near the lower right corner, away from the one short line, so the plain background must
    // show.
    EXPECT_EQ(pixelOf(image, QPoint(390, 190)).rgb(), QColor("#203040").rgb());
    EXPECT_TRUE(hasColour(image, plain, QColor("#f0e010"))) << "text in the theme's colour";
    EXPECT_TRUE(hasColour(image, selected, QColor("#c04080"))) << "selection background";
    EXPECT_TRUE(hasColour(image, selected, QColor("#10f0f0"))) << "selected text";
    EXPECT_FALSE(hasColour(image, plain, QColor("#c04080")));
}

// A type selector also matches derived classes, which is how the base class reaches the view;
// #Memo1 depends on the object name set in the test.
INSTANTIATE_TEST_SUITE_P(Selectors, LogViewTheme,
                         testing::Values("LogView", "#Memo1", "QAbstractScrollArea"));

TEST_F(LogViewTest, FollowsTheEndAcrossResizesThatRewrap) {
    // At 100 letters and up to 3 digits a line takes a different number of rows at different
    // widths, so a resize moves the scroll maximum and an unchanged bar value would no longer be
    // the end.
    for (int i = 0; i < 500; ++i)
        view.addLine(QByteArray(100, char('a' + i % 26)) + QByteArray::number(i));
    view.moveToEnd();
    settle();
    for (const QSize size : {QSize(300, 444), QSize(900, 300), QSize(120, 80), QSize(660, 444)}) {
        view.resize(size);
        settle();
        EXPECT_EQ(visibleLast(), 499) << size.width();
        EXPECT_FALSE(view.characterRect(LogView::kEnd).isEmpty()) << "the end is on screen";
        EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    }
}

TEST_F(LogViewTest, ScrollsByWheelKeysAndBarAndComesBackToTheEnd) {
    addLines(1000);
    view.moveToEnd();
    settle();
    QScrollBar* bar = view.verticalScrollBar();
    // A scroll bar's maximum is the highest top row, so the total is the maximum plus one page.
    const int rows = bar->maximum() + bar->pageStep();
    EXPECT_EQ(rows, 1000) << "one row per short line";

    // An angle delta of 120 is one notch of a common wheel, and a positive one scrolls up. This
    // leaves the end of the log, after which new lines must not pull the view down.
    QWheelEvent wheel(QPointF(10, 10), view.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_EQ(bar->value(), bar->maximum() - QApplication::wheelScrollLines());
    EXPECT_LT(visibleLast(), 999);

    view.addLine("while scrolled away");
    settle();
    EXPECT_LT(visibleLast(), 1000) << "the view stays where the user put it";

    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    int first = -1;
    int last = -1;
    view.visibleLines(&first, &last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(&view, Qt::Key_PageDown);
    view.visibleLines(&first, &last);
    EXPECT_GT(first, 0);

    bar->setValue(500);
    view.visibleLines(&first, &last);
    EXPECT_EQ(first, 500);

    view.moveToEnd(); // as the receive path does after every line
    settle();
    view.visibleLines(&first, &last);
    EXPECT_EQ(first, 500) << "the caret goes to the end, the view stays where the user put it";

    // Unlike moveToEnd, the user's own jump to the end brings the view along. The log has 1001
    // lines by now, so the last index is 1000.
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    settle();
    EXPECT_EQ(visibleLast(), 1000);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(LogViewTest, ContextMenuOffersCopyAndSelectAll) {
    view.addLine("some text");
    settle();
    QStringList texts;
    // Queued before the event is sent, because the menu has to be read and closed while sendEvent
    // is still running; the list is compared right after that call returns.
    QTimer::singleShot(0, [&texts] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no popup the list stays empty and the comparison at the end fails.
        if (!menu)
            return;
        // The enabled state goes into the text, so one comparison covers both. Copy is off because
        // nothing is selected.
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text() + (action->isEnabled() ? "" : " (off)");
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view.viewport(), &event);
    EXPECT_EQ(texts, QStringList({QStringLiteral("&Copy (off)"), QStringLiteral("Select All")}));
}

} // namespace
