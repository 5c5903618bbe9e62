// Find over the log's view: a match selects the characters it found, and the view tells find of
// its lines through its model (LogModel's news) once its own state follows each change.

#include "LogFind.h"
#include "LogView.h"
#include "QtPrinters.h"

#include <QObject>
#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 10000;

class FindInTheView : public testing::Test {
protected:
    // The first match from the top, or none.
    std::optional<LogMatch> next() {
        std::optional<LogMatch> match;
        bool done = false;
        QObject context;
        QObject::connect(&find, &LogFind::found, &context, [&](const LogMatch& m, bool) {
            match = m;
            done = true;
        });
        QObject::connect(&find, &LogFind::notFound, &context, [&] { done = true; });
        find.findNext(0, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
        return match;
    }

    LogView view;
    LogFind find{view.model()};
};

// A match found is the characters searched for, where the two cases differ in length too: what
// the selection (and so a copy) and the highlight take from it.
TEST_F(FindInTheView, AMatchSelectsTheCharactersItFound) {
    view.addLine("temp: 3 \xe2\x84\xaa"
                 "elvin");
    view.addLine("bad\xff\xfeutf");
    view.addLine("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, STRA\xe1\xba\x9e"
                 "E");
    const struct {
        const char* pattern;
        int line;
        const char* selected;
    } cases[] = {
        {"KELVIN", 0, "\u212aelvin"},
        {"d\ufffd", 1, "d\ufffd"},
        {"\ufffdu", 1, "\ufffdu"},
        {"\u043f\u0420\u0418\u0412\u0415\u0442", 2, "\u041f\u0440\u0438\u0432\u0435\u0442"},
        {"stra\u00dfe", 2, "STRA\u1e9eE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        find.setPattern(LogPattern(QString::fromUtf8(c.pattern), false));
        const std::optional<LogMatch> match = next();
        ASSERT_TRUE(match);
        EXPECT_EQ(match->line, c.line);
        view.setSelection(view.positionOfByte(c.line, match->start),
                          view.positionOfByte(c.line, match->end));
        EXPECT_EQ(view.selectedText(), QString::fromUtf8(c.selected));
    }
}

// What the view tells its model's readers, and when: a deletion once the view no longer shows the
// line, a change of mode before the lines are laid out anew, and once per catch-up the lines that
// stayed as they were.
TEST_F(FindInTheView, TheViewTellsItsNewsThroughTheModel) {
    const LogModel* model = view.model();
    QSignalSpy removed(model, &LogModel::linesRemoved);
    QSignalSpy modes(model, &LogModel::textModeChanged);
    QSignalSpy caughtUp(model, &LogModel::linesCaughtUp);
    // What the view is when it tells of a deletion: lines, and whether it follows the end.
    std::vector<std::pair<int, bool>> viewWhenRemoved;
    QObject::connect(model, &LogModel::linesRemoved,
                     [&] { viewWhenRemoved.emplace_back(view.lineCount(), view.followsEnd()); });
    view.resize(400, 200);
    view.show();
    // Showing lays the view out, a catch-up of its own.
    QCoreApplication::sendPostedEvents();
    caughtUp.clear();

    for (int i = 0; i < 5; ++i)
        view.addLine("line " + QByteArray::number(i));
    EXPECT_EQ(caughtUp.count(), 0) << "told once the view catches up, not line by line";
    ASSERT_TRUE(QTest::qWaitFor([&] { return caughtUp.count() == 1; }, kWaitMs));
    EXPECT_EQ(caughtUp.takeFirst().at(0).toInt(), 0);

    view.deleteLastLine();
    view.addLine("line 4, whole");
    view.addLine("line 5");
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.takeFirst().at(0).toInt(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return caughtUp.count() == 1; }, kWaitMs));
    EXPECT_EQ(caughtUp.takeFirst().at(0).toInt(), 4) << "lines 0 to 3 stayed";

    view.setTextMode(LogTextMode::Hex);
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.takeFirst().at(0).value<LogTextMode>(), LogTextMode::Hex);
    EXPECT_EQ(model->textMode(), LogTextMode::Hex);
    ASSERT_FALSE(caughtUp.isEmpty());
    EXPECT_EQ(caughtUp.takeLast().at(0).toInt(), 0) << "every line shows anew";
    view.setTextMode(LogTextMode::Hex);
    EXPECT_EQ(modes.count(), 0) << "no news of a mode that stays";

    caughtUp.clear();
    view.setArrivalTimesShown(true);
    ASSERT_FALSE(caughtUp.isEmpty());
    EXPECT_EQ(caughtUp.takeLast().at(0).toInt(), 0) << "every received line shows anew";

    // Away from the end, so that clearing the log brings the view back to it.
    for (int i = 0; i < 500; ++i)
        view.addLine("more");
    view.flush();
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_FALSE(view.followsEnd());
    view.clearLines();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.takeFirst().at(0).toInt(), 0);
    EXPECT_EQ(viewWhenRemoved, (std::vector<std::pair<int, bool>>{{4, true}, {0, true}}))
        << "a deletion is told once the view is done with it";
    view.deleteLastLine();
    EXPECT_EQ(removed.count(), 0) << "nothing to delete, nothing told";
}

} // namespace
