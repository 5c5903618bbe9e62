// A copy of many lines is built in slices while the event loop runs, gives the text of the
// selection as it was when it was asked for, and is cancelled by what would change that text.

#include "LogCopy.h"
#include "LogView.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

constexpr qint64 kArrived = 1'000'000; // any arrival time: a received line
constexpr int kLines = 3000;           // a dozen slices of the fewest lines a slice builds
const QString kBefore = QStringLiteral("on the clipboard before");

// A line of each kind the log shows otherwise: coloured, a control that starts no sequence,
// beyond ASCII, the program's own.
QByteArray lineOf(int k) {
    switch (k % 4) {
    case 0:
        return "\x1b[33m[WARN] line " + QByteArray::number(k) + "\x1b[0m";
    case 1:
        return "a\x01"
               "b\ttab " +
               QByteArray::number(k);
    case 2:
        return "caf\xc3\xa9 \xd0\xbc\xd0\xb8\xd1\x80 " + QByteArray::number(k);
    }
    return "Open Com Port " + QByteArray::number(k);
}

class LogCopyTest : public testing::Test {
protected:
    LogCopyTest() {
        for (int k = 0; k < kLines; ++k)
            view.addLine(lineOf(k), k % 4 == 3 ? LogStore::kNoArrival : kArrived + k);
        view.flush();
        // The fewest lines a slice builds, so that the copy takes many slices on any machine.
        view.copying()->setSliceMs(0);
        QGuiApplication::clipboard()->setText(kBefore);
    }
    QString clipboard() const { return QGuiApplication::clipboard()->text(); }
    // Runs the event loop until the copy under way has ended, within a generous limit.
    bool copyEnds() {
        return QTest::qWaitFor([&] { return !view.copying()->running(); }, 60000);
    }

    LogView view;
};

struct ShownCase {
    const char* name;
    LogTextMode mode;
    bool timeStamps;
    bool all;
};

class LogCopyShows : public LogCopyTest, public testing::WithParamInterface<ShownCase> {};

// What the copy gives is what the selection shows, however many slices it took, and the event
// loop ran between them: a call posted after the key runs before the copy is on the clipboard.
TEST_P(LogCopyShows, TheSelectionAsItShowsAfterYieldingToTheEventLoop) {
    view.setTextMode(GetParam().mode);
    view.setArrivalTimesShown(GetParam().timeStamps);
    if (GetParam().all)
        view.selectAll();
    else
        view.setSelection({7, 3}, {kLines - 5, 4});
    const QString expected = view.selectedText();
    QSignalSpy progressed(view.copying(), &LogCopy::progressed);
    QSignalSpy ended(view.copying(), &LogCopy::ended);
    bool yielded = false;
    QTimer::singleShot(0, [&] { yielded = clipboard() == kBefore; });
    view.copy();
    EXPECT_EQ(clipboard(), kBefore) << "the copy is not built in one go";
    ASSERT_TRUE(copyEnds());
    EXPECT_TRUE(yielded);
    EXPECT_EQ(clipboard().size(), expected.size());
    EXPECT_EQ(clipboard(), expected);
    EXPECT_GT(progressed.count(), 2);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.at(0).at(0).value<LogCopy::End>(), LogCopy::End::Copied);
}

INSTANTIATE_TEST_SUITE_P(
    Views, LogCopyShows,
    testing::Values(ShownCase{"Styled", LogTextMode::Styled, false, true},
                    ShownCase{"Raw", LogTextMode::Raw, false, true},
                    ShownCase{"Hex", LogTextMode::Hex, false, true},
                    ShownCase{"TimeStamps", LogTextMode::Styled, true, true},
                    ShownCase{"PartOfTheLog", LogTextMode::Styled, false, false},
                    ShownCase{"PartOfTheDumps", LogTextMode::Hex, true, false}),
    [](const testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

// A selection of a line or a few is on the clipboard at once, with no note of a copy under way.
TEST_F(LogCopyTest, ASmallSelectionIsCopiedAtOnce) {
    QSignalSpy progressed(view.copying(), &LogCopy::progressed);
    view.setSelection({1, 0}, {1, 4});
    view.copy();
    EXPECT_EQ(clipboard(), "a^Ab");
    view.setSelection({1, 2}, {4, 3});
    view.copy();
    EXPECT_EQ(clipboard(), view.selectedText());
    EXPECT_EQ(progressed.count(), 0);
}

// The line a board is still growing is copied as it was at the key, though it is replaced while
// the copy is built.
TEST_F(LogCopyTest, TheLastLineIsCopiedAsItWasAtTheKey) {
    view.addLine("growing", kArrived);
    view.selectAll();
    const QString expected = view.selectedText();
    view.copy();
    view.deleteLastLine();
    view.addLine("growing and grown", kArrived);
    ASSERT_TRUE(copyEnds());
    EXPECT_EQ(clipboard(), expected);
}

struct CancelCase {
    const char* name;
    std::function<void(LogView&)> change;
    LogCopy::End end;
};

class LogCopyCancels : public LogCopyTest, public testing::WithParamInterface<CancelCase> {};

// What would change the text being copied cancels the copy: nothing of it reaches the clipboard,
// and the copy tells why.
TEST_P(LogCopyCancels, AndTellsWhy) {
    QSignalSpy ended(view.copying(), &LogCopy::ended);
    view.selectAll();
    view.copy();
    QCoreApplication::processEvents(); // a slice or so
    ASSERT_TRUE(view.copying()->running());
    GetParam().change(view);
    EXPECT_FALSE(view.copying()->running());
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.at(0).at(0).value<LogCopy::End>(), GetParam().end);
    EXPECT_EQ(clipboard(), kBefore);
    // A slice left running would go on at each pass of the event loop.
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents();
    EXPECT_FALSE(view.copying()->running());
    EXPECT_EQ(clipboard(), kBefore) << "no slice runs after the cancel";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LogCopyCancels,
    testing::Values(CancelCase{"LogClear", [](LogView& v) { v.clearLines(); },
                               LogCopy::End::Cleared},
                    CancelCase{"Raw", [](LogView& v) { v.setTextMode(LogTextMode::Raw); },
                               LogCopy::End::ViewSwitch},
                    CancelCase{"Hex", [](LogView& v) { v.setTextMode(LogTextMode::Hex); },
                               LogCopy::End::ViewSwitch},
                    CancelCase{"TimeStamps", [](LogView& v) { v.setArrivalTimesShown(true); },
                               LogCopy::End::ViewSwitch},
                    CancelCase{"LinesNotYetCopiedRemoved",
                               [](LogView& v) {
                                   v.deleteLastLine();
                                   v.deleteLastLine();
                               },
                               LogCopy::End::LinesGone}),
    [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// A second copy cancels the first and is the one that reaches the clipboard.
TEST_F(LogCopyTest, ASecondCopyCancelsTheFirst) {
    QSignalSpy ended(view.copying(), &LogCopy::ended);
    view.selectAll();
    view.copy();
    QCoreApplication::processEvents();
    view.setSelection({2, 0}, {kLines - 2, 2});
    const QString second = view.selectedText();
    view.copy();
    ASSERT_TRUE(copyEnds());
    EXPECT_EQ(clipboard(), second);
    ASSERT_EQ(ended.count(), 2);
    EXPECT_EQ(ended.at(0).at(0).value<LogCopy::End>(), LogCopy::End::CopiedAgain);
    EXPECT_EQ(ended.at(1).at(0).value<LogCopy::End>(), LogCopy::End::Copied);
}

} // namespace
