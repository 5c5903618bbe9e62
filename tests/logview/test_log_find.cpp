// Find over the log's store: what a pattern matches, next and previous across the store's
// segments and past the ends, the count, and all of it while lines arrive and go.

#include "LogFind.h"
#include "LogView.h"
#include "QtPrinters.h"

#include <QObject>
#include <QTest>

#include <random>

#include <gtest/gtest.h>

namespace {

// Checks text search over the log in two layers. A parameterised test runs a pattern over one
// line's bytes and compares the offsets it reports. The fixtures then fill a view, give the finder
// a pattern, and start searches or wait for the count. Results come back through the event loop,
// so each such check runs the loop until a signal or a count arrives, with a time limit that turns
// a lost report into a failure. The later tests change the lines between those waits, and the last
// one compares counts with a plain search.
constexpr int kWaitMs = 10000;

// The starts are byte offsets into the line, in the order the scan reports them. An accented
// letter in UTF-8 therefore moves what follows it by two, not one.
struct PatternCase {
    const char* name;
    QByteArray line;
    QString pattern;
    bool matchCase;
    std::vector<qsizetype> starts;
};

class PatternMatches : public testing::TestWithParam<PatternCase> {};

TEST_P(PatternMatches, InOneLine) {
    const PatternCase& c = GetParam();
    // The list is compared as soon as scanLine returns, so the scan has to make all its callbacks
    // before returning, in ascending order.
    std::vector<qsizetype> starts;
    LogPattern(c.pattern, c.matchCase).scanLine(c.line, [&](qsizetype at) {
        starts.push_back(at);
    });
    EXPECT_EQ(starts, c.starts);
}

// 65 bytes, an odd length, so that doubling it shifts the second copy against 16-byte steps: a
// match starts at 15, the last byte of a step, and again at 80, the first byte of one. The run
// sought is 19 bytes long, more than a step.
const QByteArray kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!-_";

// Each case pins one rule. In "aaaaa" the pattern "aa" matches at 0 and 2, since a match resumes
// after the one before it and the last letter is left alone. The pairs @ and `, [ and { differ
// only in the bit that separates upper from lower case letters, so folding by that bit alone would
// report matches that are not there.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternMatches,
    testing::Values(
        PatternCase{"CaseOn", "xxabcxxABCx", "abc", true, {2}},
        PatternCase{"CaseOffAsciiLetters", "xxabcxxABCxAbC", "aBc", false, {2, 7, 11}},
        PatternCase{"NoOverlap", "aaaaa", "aa", true, {0, 2}},
        PatternCase{
            "NonAsciiExactEvenWithCaseOff", "caf\xc3\xa9 CAF\xc3\x89", "CAF\u00e9", false, {0}},
        PatternCase{"OnlyLettersFold", "@`[{", "@", false, {0}},
        PatternCase{"BracketIsNotABrace", "@`[{", "[", false, {2}},
        PatternCase{"OneByte", "a-a-a", "-", true, {1, 3}},
        // Starts on either side of the 16-byte steps of the scan, and at the very end.
        PatternCase{
            "AcrossScanSteps", kAlphabet + kAlphabet, "pqrstuvwxyz01234567", false, {15, 15 + 65}},
        PatternCase{"AtTheEnd", kAlphabet, "_", true, {64}},
        PatternCase{"LongerThanTheLine", "abc", "abcd", false, {}},
        PatternCase{"Empty", "abc", "", false, {}}),
    [](const testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

// Collects what one search reports.
struct Outcome {
    // Set by either signal, so a wait ends on "not found" too; found stays false in that case.
    bool done = false;
    bool found = false;
    LogMatch match;
    bool wrapped = false;
};

class LogFindTest : public testing::Test {
protected:
    // The view is declared before the finder, so it exists when its address is taken here and is
    // destroyed after the finder.
    LogFindTest() : find(&view) {}

    Outcome search(bool forward, int line, int byte) {
        Outcome outcome;
        // The connections belong to this object and end with it on return. Without it, a later
        // search would call lambdas that refer to an outcome no longer there.
        QObject context;
        QObject::connect(&find, &LogFind::found, &context, [&](const LogMatch& m, bool wrapped) {
            outcome = Outcome{true, true, m, wrapped};
        });
        QObject::connect(&find, &LogFind::notFound, &context, [&] { outcome.done = true; });
        forward ? find.findNext(line, byte) : find.findPrevious(line, byte);
        EXPECT_FALSE(outcome.done) << "a search reports from the event loop, never at once";
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.done; }, kWaitMs));
        return outcome;
    }
    // A negative count means counting is still under way.
    qint64 countedWithin() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return find.count() >= 0; }, kWaitMs));
        return find.count();
    }

    LogView view;
    LogFind find;
};

// Matches in lines on either side of segment boundaries (4096 lines each), and text split over
// two lines that must not match.
class AcrossSegments : public LogFindTest {
protected:
    static constexpr int kLines = 10000;
    static inline const std::vector<int> kMatchLines{100, 4095, 4096, 9000};

    AcrossSegments() {
        for (int i = 0; i < kLines; ++i) {
            const bool match =
                std::find(kMatchLines.begin(), kMatchLines.end(), i) != kMatchLines.end();
            view.addLine("line " + QByteArray::number(i) + (match ? " has a Match" : " mat"));
            if (i == 200)
                view.addLine("ch, which ends the line before"); // "mat" + "ch" is no match
        }
        find.setPattern(LogPattern(QStringLiteral("match"), false));
    }
    LogMatch matchIn(int line) const {
        const int start = int(view.line(line).indexOf("Match"));
        return LogMatch{line, start, start + 5};
    }
    int lineCount() const { return view.lineCount(); }
};

TEST_F(AcrossSegments, NextAndPreviousStepThroughEveryMatchAndWrapAtTheEnds) {
    // Line numbers past 200 moved on by the line added there.
    const std::vector<int> lines{100, 4096, 4097, 9001};
    const struct {
        bool forward;
        int line;
        int byte;
        int expected;
        bool wrapped;
    } steps[] = {
        {true, 0, 0, 100, false},
        {true, 100, matchIn(100).end, 4096, false},
        {true, 4096, matchIn(4096).end, 4097, false}, // the first line of the next segment
        {true, 4097, matchIn(4097).end, 9001, false},
        {true, 9001, matchIn(9001).end, 100, true},
        {true, lineCount(), 0, 100, true},
        {true, 100, matchIn(100).start, 100, false}, // at the caret before a match: that match
        {false, 4097, matchIn(4097).start, 4096, false},
        {false, 100, matchIn(100).start, 9001, true},
        {false, lineCount(), 0, 9001, false},
        {false, 0, 0, 9001, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << (step.forward ? "next" : "previous") << " from "
                                        << step.line << ":" << step.byte);
        const Outcome outcome = search(step.forward, step.line, step.byte);
        ASSERT_TRUE(outcome.found);
        EXPECT_EQ(outcome.match, matchIn(step.expected));
        EXPECT_EQ(outcome.wrapped, step.wrapped);
    }
    EXPECT_EQ(countedWithin(), 4) << "text split over two lines is no match";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(find.indexOf(matchIn(lines[size_t(i)])), i);
}

// The count after the second pattern must be 4, so a 0 kept from the first pattern would fail:
// countedWithin accepts the first count that is not negative.
TEST_F(AcrossSegments, CaseMatters) {
    find.setPattern(LogPattern(QStringLiteral("match"), true));
    EXPECT_FALSE(search(true, 0, 0).found);
    EXPECT_EQ(countedWithin(), 0);
    find.setPattern(LogPattern(QStringLiteral("Match"), true));
    EXPECT_EQ(search(true, 0, 0).match, matchIn(100));
    EXPECT_EQ(countedWithin(), 4);
}

// Starting mid-log makes both directions pass an end before they may give up.
TEST_F(AcrossSegments, NotFoundAnywhere) {
    find.setPattern(LogPattern(QStringLiteral("nowhere"), false));
    EXPECT_FALSE(search(true, 5000, 3).found);
    EXPECT_FALSE(search(false, 5000, 3).found);
    EXPECT_EQ(countedWithin(), 0);
}

TEST_F(LogFindTest, CountFollowsLinesThatArriveAndGo) {
    for (int i = 0; i < 5000; ++i)
        view.addLine(i % 1000 == 0 ? "temp=21" : "quiet");
    find.setPattern(LogPattern(QStringLiteral("temp"), false));
    EXPECT_EQ(countedWithin(), 5);
    // A line growing byte by byte is deleted and added again each time; it counts once.
    QByteArray growing;
    // Four of the seven stages contain "temp", so a count that did not drop the deleted line would
    // reach 9 instead of 6. The first stage deletes nothing, because the last line is then a
    // "quiet" one that has to stay.
    for (const char c : QByteArray("temp=22")) {
        growing += c;
        if (growing.size() > 1)
            view.deleteLastLine();
        view.addLine(growing);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return find.count() == 6; }, kWaitMs)) << find.count();
    // Enough new lines to seal the segment being written, so it is counted in slices.
    for (int i = 0; i < 5000; ++i)
        view.addLine(i == 4000 ? "temp=23" : "quiet");
    EXPECT_TRUE(QTest::qWaitFor([&] { return find.count() == 7; }, kWaitMs)) << find.count();
    // 1001 deletions take away the lines made with i from 4999 down to 3999, and with them
    // "temp=23" at 4000.
    for (int i = 0; i < 1001; ++i)
        view.deleteLastLine();
    EXPECT_TRUE(QTest::qWaitFor([&] { return find.count() == 6; }, kWaitMs)) << find.count();
    // The pattern stays set, and a search of an empty log must still report that it found nothing.
    view.clearLines();
    EXPECT_EQ(countedWithin(), 0);
    EXPECT_FALSE(search(true, 0, 0).found);
}

TEST_F(LogFindTest, ASearchUnderWayFindsTheLineThatReplacedTheOneItWasIn) {
    for (int i = 0; i < 20000; ++i)
        view.addLine("nothing to see here, nothing at all");
    view.addLine("partial");
    find.setPattern(LogPattern(QStringLiteral("partial line"), true));
    bool found = false;
    LogMatch match;
    QObject::connect(&find, &LogFind::found, [&](const LogMatch& m, bool) {
        found = true;
        match = m;
    });
    // The helper search() would wait for the result, whereas here the line has to be replaced
    // after the search starts and before the event loop runs. The new line takes the same index,
    // 20000, and only it holds the whole pattern.
    find.findPrevious(view.lineCount(), 0);
    view.deleteLastLine();
    view.addLine("partial line, now whole");
    ASSERT_TRUE(QTest::qWaitFor([&] { return found; }, kWaitMs));
    EXPECT_EQ(match, (LogMatch{20000, 0, 12}));
}

// The count over random lines, each segment scanned whole, equals a plain line-by-line count.
TEST_F(LogFindTest, CountsAsAPlainSearchOfEachLineDoes) {
    // The fixed seed gives the same lines on each run. Lengths go from 0 to 39, so empty lines are
    // among them, and five characters make short patterns frequent.
    std::mt19937 random(14);
    const QByteArray letters = "aAbB-";
    QList<QByteArray> lines;
    for (int i = 0; i < 9000; ++i) {
        QByteArray line(int(random() % 40), '\0');
        for (char& c : line)
            c = letters[int(random() % letters.size())];
        lines.append(line);
        view.addLine(line);
    }
    for (const char* pattern : {"a", "Ab", "ab-", "bbbb", "-a-", "aBaB"}) {
        for (const bool matchCase : {true, false}) {
            SCOPED_TRACE(testing::Message() << pattern << (matchCase ? " case on" : " case off"));
            qint64 expected = 0;
            const QByteArray needle =
                matchCase ? QByteArray(pattern) : QByteArray(pattern).toLower();
            for (const QByteArray& line : lines) {
                const QByteArray text = matchCase ? line : line.toLower();
                // Resuming after the whole needle counts without overlap, as the pattern does:
                // five b's in a row hold "bbbb" once.
                for (qsizetype at = text.indexOf(needle); at >= 0;
                     at = text.indexOf(needle, at + needle.size()))
                    ++expected;
            }
            find.setPattern(LogPattern(QString::fromLatin1(pattern), matchCase));
            EXPECT_EQ(countedWithin(), expected);
        }
    }
}

} // namespace
