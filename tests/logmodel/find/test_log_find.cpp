// Find over the log's model, without its view: what a pattern matches, next and previous across
// the store's segments and past the ends, the count, and all of it while lines arrive and go.

#include "LogFind.h"
#include "LogText.h"
#include "OwnedLogModel.h"
#include "QtPrinters.h"

#include <QObject>
#include <QTest>

#include <random>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 10000;

struct PatternCase {
    const char* name;
    QByteArray line;
    QString pattern;
    bool matchCase;
    std::vector<std::pair<qsizetype, qsizetype>> matches; // [start, end) in bytes
};

class PatternMatches : public testing::TestWithParam<PatternCase> {};

TEST_P(PatternMatches, InOneLine) {
    const PatternCase& c = GetParam();
    std::vector<std::pair<qsizetype, qsizetype>> matches;
    LogPattern(c.pattern, c.matchCase).scanLine(c.line, [&](qsizetype start, qsizetype end) {
        matches.emplace_back(start, end);
    });
    EXPECT_EQ(matches, c.matches);
}

const QByteArray kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!-_";

INSTANTIATE_TEST_SUITE_P(
    Bytes, PatternMatches,
    testing::Values(
        PatternCase{"CaseOn", "xxabcxxABCx", "abc", true, {{2, 5}}},
        PatternCase{
            "CaseOffAsciiLetters", "xxabcxxABCxAbC", "aBc", false, {{2, 5}, {7, 10}, {11, 14}}},
        PatternCase{"NoOverlap", "aaaaa", "aa", true, {{0, 2}, {2, 4}}},
        PatternCase{"OnlyLettersFold", "@`[{", "@", false, {{0, 1}}},
        PatternCase{"BracketIsNotABrace", "@`[{", "[", false, {{2, 3}}},
        PatternCase{"OneByte", "a-a-a", "-", true, {{1, 2}, {3, 4}}},
        // Starts on either side of the 16-byte steps of the scan, and at the very end.
        PatternCase{"AcrossScanSteps",
                    kAlphabet + kAlphabet,
                    "pqrstuvwxyz01234567",
                    false,
                    {{15, 34}, {80, 99}}},
        PatternCase{"AtTheEnd", kAlphabet, "_", true, {{64, 65}}},
        PatternCase{"LongerThanTheLine", "abc", "abcd", false, {}},
        PatternCase{"Empty", "abc", "", false, {}}),
    [](const testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

// Case beyond ASCII: simple case folding, one character for one, so a match is whole characters
// even where the two cases differ in length; "ss" and "ß" stay apart.
INSTANTIATE_TEST_SUITE_P(
    Letters, PatternMatches,
    testing::Values(
        PatternCase{"Accented",
                    "caf\xc3\xa9 CAF\xc3\x89 Caf\xc3\xa9",
                    "caf\u00e9",
                    false,
                    {{0, 5}, {6, 11}, {12, 17}}},
        PatternCase{"AccentedCaseOn", "caf\xc3\xa9 CAF\xc3\x89", "CAF\u00c9", true, {{6, 11}}},
        PatternCase{"Cyrillic",
                    "\xd0\xbc\xd0\xb8\xd1\x80 \xd0\x9c\xd0\xb8\xd1\x80 "
                    "\xd0\x9c\xd0\x98\xd0\xa0",
                    "\u043c\u0438\u0440",
                    false,
                    {{0, 6}, {7, 13}, {14, 20}}},
        // Р and р differ in their first byte; Ѐ (d0 80) shares bytes with both and is no match.
        PatternCase{
            "CyrillicNotItsNeighbours", "\xd0\x80 \xd1\xa0 \xd1\x80", "\u0420", false, {{6, 8}}},
        PatternCase{"KelvinSign", "k K \xe2\x84\xaa", "k", false, {{0, 1}, {2, 3}, {4, 7}}},
        PatternCase{"KelvinSignFindsTheLetters",
                    "k K \xe2\x84\xaa",
                    "\u212a",
                    false,
                    {{0, 1}, {2, 3}, {4, 7}}},
        PatternCase{"KelvinSignCaseOn", "k K \xe2\x84\xaa", "K", true, {{2, 3}}},
        PatternCase{"LongS", "s S \xc5\xbf", "S", false, {{0, 1}, {2, 3}, {4, 6}}},
        PatternCase{"LongSInAWord", "\xc5\xbftatus STATUS", "status", false, {{0, 7}, {8, 14}}},
        PatternCase{"SharpS", "\xc3\x9f \xe1\xba\x9e ss", "\u00df", false, {{0, 2}, {3, 6}}},
        PatternCase{"CapitalSharpS", "\xc3\x9f \xe1\xba\x9e ss", "\u1e9e", false, {{0, 2}, {3, 6}}},
        PatternCase{"SsIsNotSharpS", "\xc3\x9f \xe1\xba\x9e ss", "ss", false, {{7, 9}}},
        PatternCase{"SharpSInAWord",
                    "STRA\xe1\xba\x9e"
                    "E strasse Stra\xc3\x9f"
                    "e",
                    "stra\u00dfe",
                    false,
                    {{0, 8}, {17, 24}}},
        PatternCase{
            "Sigma", "\xcf\x83 \xcf\x82 \xce\xa3", "\u03a3", false, {{0, 2}, {3, 5}, {6, 8}}},
        PatternCase{"DottedCapitalIStaysApart", "i I \xc4\xb0", "i", false, {{0, 1}, {2, 3}}},
        PatternCase{"BeyondTheBasicPlane",
                    "\xf0\x90\x90\x80 \xf0\x90\x90\xa8",
                    "\U00010428",
                    false,
                    {{0, 4}, {5, 9}}}),
    [](const testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

// The log shows each byte that is no part of a character as U+FFFD, which a copy gives and find
// matches; a byte inside a character is never one.
INSTANTIATE_TEST_SUITE_P(
    InvalidBytes, PatternMatches,
    testing::Values(
        PatternCase{"AfterALetter", "bad\xff\xfeutf", "d\ufffd", true, {{2, 4}}},
        PatternCase{"CaseOff", "BAD\xff\xfeutf", "d\ufffd", false, {{2, 4}}},
        PatternCase{"OneForEachByte", "bad\xff\xfeutf", "\ufffd", true, {{3, 4}, {4, 5}}},
        PatternCase{"BeforeALetter", "bad\xff\xfeutf", "\ufffdu", true, {{4, 6}}},
        PatternCase{"TheCharacterItself", "a\xef\xbf\xbd\xff", "a\ufffd\ufffd", true, {{0, 5}}},
        PatternCase{"CutShortAtTheEnd", "x\xe2\x84", "\ufffd\ufffd", true, {{1, 3}}},
        PatternCase{"CutShortBeforeALetter", "\xe2\x84x", "\ufffdx", true, {{1, 3}}},
        PatternCase{"ASurrogateIsThree", "\xed\xa0\x80", "\ufffd\ufffd\ufffd", true, {{0, 3}}},
        PatternCase{"AnOverlongFormIsTwo", "\xc0\xaf", "\ufffd\ufffd", true, {{0, 2}}},
        PatternCase{"NotInsideACharacter", "\xc3\xa9\xe2\x84\xaa\xaa", "\ufffd", false, {{5, 6}}}),
    [](const testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

// A control shows in caret notation, and a picture in the pattern finds the control as well as
// its own characters received as text; a part of a picture finds only those characters.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PatternMatches,
    testing::Values(
        PatternCase{"Escape", "a\x1b[33m ^[[33m", "^[[33m", true, {{1, 6}, {7, 13}}},
        PatternCase{"ControlAlone",
                    "a\x01"
                    "b a^Ab",
                    "^A",
                    true,
                    {{1, 2}, {5, 7}}},
        PatternCase{"LowerCaseIsAPictureWithCaseOff",
                    "a\x01"
                    "b a^ab",
                    "^a",
                    false,
                    {{1, 2}, {5, 7}}},
        PatternCase{"LowerCaseIsTextWithCaseOn",
                    "a\x01"
                    "b a^ab",
                    "^a",
                    true,
                    {{5, 7}}},
        PatternCase{"Delete", "\x7f^?", "^?", true, {{0, 1}, {1, 3}}},
        PatternCase{"C1Control", "x\xc2\x85y <85>", "<85>", true, {{1, 3}, {5, 9}}},
        PatternCase{"C1ControlCaseOff", "\xc2\x9b <9B>", "<9b>", false, {{0, 2}, {3, 7}}},
        PatternCase{"NoC1PictureBeyondNinetyF", "\xc2\xa0 <A0>", "<A0>", true, {{3, 7}}},
        PatternCase{"APartOfAPictureIsText", "a\x1b[ ^", "^", true, {{4, 5}}},
        PatternCase{"CaretAtTheEnd", "a^", "a^", true, {{0, 2}}},
        PatternCase{"NulNeverShows", "^@", "^@", true, {{0, 2}}},
        PatternCase{"WordsAround", "ok\tno\x07!", "no^G!", false, {{3, 7}}}),
    [](const testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

// A line's text as a copy gives it, in characters, and folded.
struct DecodedLine {
    explicit DecodedLine(const QByteArray& bytes) : exact(logText(bytes).toUcs4()), folded(exact) {
        for (uint& c : folded)
            c = QChar::toCaseFolded(c);
    }
    QList<uint> exact;
    QList<uint> folded;
};

// What a plain search of the decoded text finds: each match as the characters [start, end).
std::vector<std::pair<qsizetype, qsizetype>>
decodedMatches(const DecodedLine& line, const QString& pattern, bool matchCase) {
    QList<uint> want = pattern.toUcs4();
    if (!matchCase)
        for (uint& c : want)
            c = QChar::toCaseFolded(c);
    const QList<uint>& text = matchCase ? line.exact : line.folded;
    std::vector<std::pair<qsizetype, qsizetype>> found;
    for (qsizetype at = 0; !want.isEmpty() && at + want.size() <= text.size();) {
        if (std::equal(want.begin(), want.end(), text.begin() + at)) {
            found.emplace_back(at, at + want.size());
            at += want.size();
        } else {
            ++at;
        }
    }
    return found;
}

// Bytes the random lines are made of: letters of one and of several bytes in both cases, and
// bytes that are no character, alone, cut short, or of the forms UTF-8 refuses.
const std::vector<QByteArray> kPieces = {"a",
                                         "A",
                                         "k",
                                         "K",
                                         "s",
                                         "S",
                                         "-",
                                         "\xc3\xa9",
                                         "\xc3\x89",
                                         "\xd0\xbc",
                                         "\xd0\x9c",
                                         "\xd1\x80",
                                         "\xd0\xa0",
                                         "\xd0\x80",
                                         "\xe2\x84\xaa",
                                         "\xc5\xbf",
                                         "\xc3\x9f",
                                         "\xe1\xba\x9e",
                                         "\xef\xbf\xbd",
                                         "\xff",
                                         "\x80",
                                         "\xe2\x84",
                                         "\xaa",
                                         "\xed\xa0\x80",
                                         "\xc0\xaf",
                                         "\xf0\x9f\x98\x80",
                                         "\xf0\x9f\x98"};

// Patterns over those pieces, and the patterns' own cases of them.
const std::vector<QString> kPiecePatterns = {
    "a",       "ak",      "KS",         "s-",           "\u00e9",       "\u043c\u0440",
    "\u0420-", "\u00df",  "\u1e9es",    "\ufffd",       "\ufffd\ufffd", "a\ufffd",
    "\ufffda", "k\u212a", "\U0001f600", "\ufffd\u00e9", "\u0440\u0420", "\u017fs"};

QByteArray randomLine(std::mt19937& random) {
    QByteArray line;
    for (int n = int(random() % 14); n > 0; --n)
        line += kPieces[random() % kPieces.size()];
    return line;
}

// Each match of the scan is whole characters of the line's text, and the matches are those a
// plain search of the text finds.
TEST(PatternOverDecodedText, MatchesAsASearchOfTheTextACopyGives) {
    std::mt19937 random(20);
    std::vector<QString> patterns = kPiecePatterns;
    for (int i = 0; i < 40; ++i) {
        // A piece of a random line's text, each character in a random case.
        const QList<uint> text = logText(randomLine(random)).toUcs4();
        if (text.isEmpty())
            continue;
        const qsizetype from = qsizetype(random() % text.size());
        const qsizetype size = qMin<qsizetype>(text.size() - from, 1 + random() % 3);
        QString piece;
        for (char32_t c : text.mid(from, size)) {
            c = random() % 2 ? QChar::toUpper(c) : QChar::toLower(c);
            piece += QString::fromUcs4(&c, 1);
        }
        patterns.push_back(piece);
    }
    for (int i = 0; i < 2000; ++i) {
        const QByteArray line = randomLine(random);
        const DecodedLine decoded(line);
        const auto characters = [&](qsizetype byte) {
            return logText(line.first(byte)).toUcs4().size();
        };
        for (const QString& pattern : patterns) {
            for (const bool matchCase : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << line.toHex(' ').constData() << " / " << pattern.toStdString()
                             << (matchCase ? " case on" : " case off"));
                std::vector<std::pair<qsizetype, qsizetype>> found;
                LogPattern(pattern, matchCase).scanLine(line, [&](qsizetype start, qsizetype end) {
                    for (const qsizetype cut : {start, end})
                        EXPECT_EQ(logText(line.first(cut)) + logText(line.sliced(cut)),
                                  logText(line))
                            << "a match starts or ends inside a character at " << cut;
                    found.emplace_back(characters(start), characters(end));
                });
                ASSERT_EQ(found, decodedMatches(decoded, pattern, matchCase));
            }
        }
    }
}

// Collects what one search reports.
struct Outcome {
    bool done = false;
    bool found = false;
    LogMatch match;
    bool wrapped = false;
};

class LogFindTest : public testing::Test {
protected:
    LogFindTest() : find(log.model()) {}

    Outcome search(bool forward, int line, int byte) {
        Outcome outcome;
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
    qint64 countedWithin() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return find.count() >= 0; }, kWaitMs));
        return find.count();
    }
    // A match in what a line shows: its shown bytes, and its bytes as stored.
    struct ShownMatch {
        int line = 0;
        qsizetype shownStart = 0;
        LogMatch stored;
    };
    // Every match of `pattern` in what each line shows under `mode`, in order.
    std::vector<ShownMatch> shownMatches(const LogPattern& pattern, LogTextMode mode) const {
        const LogStore& store = log.store();
        std::vector<ShownMatch> all;
        for (int line = 0; line < store.count(); ++line) {
            const LogShownText shown =
                store.shownText(line, mode == LogTextMode::Hex ? LogTextMode::Raw : mode);
            pattern.scanLine(shown.bytes(), [&](qsizetype start, qsizetype end) {
                all.push_back(ShownMatch{
                    line, start,
                    LogMatch{line, int(shown.rawOffset(start)), int(shown.rawEnd(end))}});
            });
        }
        return all;
    }
    // The next match from places at the ends of segments, in their middles and at the log's
    // end is the first of `all` at or after the place, wrapping at the end; the previous one the
    // last before it, wrapping at the top.
    void expectNextMatchesAsEachLineShows(const std::vector<ShownMatch>& all, LogTextMode mode) {
        const LogStore& store = log.store();
        for (const int line : {0, 37, 4095, 4096, 6001, store.count() - 1, store.count()}) {
            for (const int byte : {0, 3}) {
                if (line >= store.count() && byte > 0)
                    continue;
                SCOPED_TRACE(testing::Message() << "next from " << line << ":" << byte);
                const qsizetype shownAt =
                    line >= store.count()
                        ? 0
                        : store.shownText(line, mode == LogTextMode::Hex ? LogTextMode::Raw : mode)
                              .shownOffset(byte);
                const auto after = std::find_if(all.begin(), all.end(), [&](const ShownMatch& m) {
                    return m.line > line || (m.line == line && m.shownStart >= shownAt);
                });
                const Outcome next = search(true, line, byte);
                const Outcome previous = search(false, line, byte);
                ASSERT_EQ(next.found, !all.empty());
                ASSERT_EQ(previous.found, !all.empty());
                if (all.empty())
                    continue;
                EXPECT_EQ(next.match, after != all.end() ? after->stored : all.front().stored);
                EXPECT_EQ(next.wrapped, after == all.end());
                const bool before = after != all.begin();
                EXPECT_EQ(previous.match, before ? (after - 1)->stored : all.back().stored);
                EXPECT_EQ(previous.wrapped, !before);
            }
        }
    }
    // For each pattern, case on and off, and each mode: the count is that of a search of what
    // each line shows, and so is the next match.
    void expectCountsAsEachLineShows(const std::vector<const char*>& patterns,
                                     const std::vector<LogTextMode>& modes) {
        for (const LogTextMode mode : modes) {
            log.setTextMode(mode);
            for (const char* pattern : patterns) {
                for (const bool matchCase : {true, false}) {
                    SCOPED_TRACE(testing::Message()
                                 << pattern << (matchCase ? " case on" : " case off") << " mode "
                                 << int(mode));
                    const LogPattern searched(QString::fromUtf8(pattern), matchCase);
                    const std::vector<ShownMatch> all = shownMatches(searched, mode);
                    find.setPattern(searched);
                    EXPECT_EQ(countedWithin(), qint64(all.size()));
                    expectNextMatchesAsEachLineShows(all, mode);
                }
            }
        }
    }

    OwnedLogModel log;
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
            log.addLine("line " + QByteArray::number(i) + (match ? " has a Match" : " mat"));
            if (i == 200)
                log.addLine("ch, which ends the line before"); // "mat" + "ch" is no match
        }
        find.setPattern(LogPattern(QStringLiteral("match"), false));
    }
    LogMatch matchIn(int line) const {
        const int start = int(log.line(line).indexOf("Match"));
        return LogMatch{line, start, start + 5};
    }
    int lineCount() const { return log.lineCount(); }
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

TEST_F(AcrossSegments, CaseMatters) {
    find.setPattern(LogPattern(QStringLiteral("match"), true));
    EXPECT_FALSE(search(true, 0, 0).found);
    EXPECT_EQ(countedWithin(), 0);
    find.setPattern(LogPattern(QStringLiteral("Match"), true));
    EXPECT_EQ(search(true, 0, 0).match, matchIn(100));
    EXPECT_EQ(countedWithin(), 4);
}

TEST_F(AcrossSegments, NotFoundAnywhere) {
    find.setPattern(LogPattern(QStringLiteral("nowhere"), false));
    EXPECT_FALSE(search(true, 5000, 3).found);
    EXPECT_FALSE(search(false, 5000, 3).found);
    EXPECT_EQ(countedWithin(), 0);
}

TEST_F(LogFindTest, CountFollowsLinesThatArriveAndGo) {
    for (int i = 0; i < 5000; ++i)
        log.addLine(i % 1000 == 0 ? "temp=21" : "quiet");
    find.setPattern(LogPattern(QStringLiteral("temp"), false));
    EXPECT_EQ(countedWithin(), 5);
    // A line growing byte by byte is deleted and added again each time; it counts once.
    QByteArray growing;
    for (const char c : QByteArray("temp=22")) {
        growing += c;
        if (growing.size() > 1)
            log.deleteLastLine();
        log.addLine(growing);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return find.count() == 6; }, kWaitMs)) << find.count();
    // Enough new lines to seal the segment being written, so it is counted in slices.
    for (int i = 0; i < 5000; ++i)
        log.addLine(i == 4000 ? "temp=23" : "quiet");
    EXPECT_TRUE(QTest::qWaitFor([&] { return find.count() == 7; }, kWaitMs)) << find.count();
    for (int i = 0; i < 1001; ++i)
        log.deleteLastLine();
    EXPECT_TRUE(QTest::qWaitFor([&] { return find.count() == 6; }, kWaitMs)) << find.count();
    log.clearLines();
    EXPECT_EQ(countedWithin(), 0);
    EXPECT_FALSE(search(true, 0, 0).found);
}

TEST_F(LogFindTest, ASearchUnderWayFindsTheLineThatReplacedTheOneItWasIn) {
    for (int i = 0; i < 20000; ++i)
        log.addLine("nothing to see here, nothing at all");
    log.addLine("partial");
    find.setPattern(LogPattern(QStringLiteral("partial line"), true));
    bool found = false;
    LogMatch match;
    QObject::connect(&find, &LogFind::found, [&](const LogMatch& m, bool) {
        found = true;
        match = m;
    });
    find.findPrevious(log.lineCount(), 0);
    log.deleteLastLine();
    log.addLine("partial line, now whole");
    ASSERT_TRUE(QTest::qWaitFor([&] { return found; }, kWaitMs));
    EXPECT_EQ(match, (LogMatch{20000, 0, 12}));
}

// The count over random lines, each segment scanned whole, equals a plain search of each line's
// text; characters cut short at a line's end do not join the next line's bytes.
TEST_F(LogFindTest, CountsAsAPlainSearchOfEachLineDoes) {
    std::mt19937 random(14);
    std::vector<DecodedLine> lines;
    for (int i = 0; i < 9000; ++i) {
        const QByteArray line = randomLine(random);
        lines.emplace_back(line);
        log.addLine(line);
    }
    std::vector<QString> patterns = kPiecePatterns;
    patterns.insert(patterns.end(), {"aAaA", "-a-", "sSsS"});
    for (const QString& pattern : patterns) {
        for (const bool matchCase : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << pattern.toStdString() << (matchCase ? " case on" : " case off"));
            qint64 expected = 0;
            for (const DecodedLine& line : lines)
                expected += qint64(decodedMatches(line, pattern, matchCase).size());
            find.setPattern(LogPattern(pattern, matchCase));
            EXPECT_EQ(countedWithin(), expected);
        }
    }
}

// Over coloured lines, the count is that of a search of what each line shows, whatever stands
// among the sequences: words broken by style changes, sequences that show (an ESC before a
// control byte), titles the cap cut that go on being hidden on the next line, the program's own
// lines between, characters split by a sequence, and a style started anew.
TEST_F(LogFindTest, CountsOverColouredLinesAsASearchOfWhatEachShows) {
    const std::vector<QByteArray> pieces{"bat",
                                         "te",
                                         "ry",
                                         "x",
                                         "xy",
                                         "z",
                                         " ",
                                         "batt",
                                         "ery",
                                         "\xc3",
                                         "\xa9",
                                         "\xc3\xa9",
                                         "\x1b[1m",
                                         "\x1b[22m",
                                         "\x1b[2K",
                                         "\x1b[33m",
                                         "\x1b[0m",
                                         "\x1b[",
                                         "\x1b[3\x01",
                                         "\x1b\x01",
                                         "\x1b(B",
                                         "\x1b]0;bat te\x07",
                                         "\x1b]8;;u\x1b\\",
                                         "\x1b]2;ry\x1b[1m",
                                         "\x1bP",
                                         "\x1b"};
    std::mt19937 random(24);
    for (int i = 0; i < 9000; ++i) {
        QByteArray line;
        for (int n = int(random() % 12); n > 0; --n)
            line += pieces[random() % pieces.size()];
        const int kind = int(random() % 40);
        // The program's own lines stand only in the first segment: the others are all received.
        log.addLine(line, kind == 0 && i < 4096 ? LogStore::kNoArrival : 1000 + i);
        if (kind == 1)
            log.markLastLine(LogStore::CutByCap);
        if (kind == 2)
            log.markLastLine(LogStore::StyleAnew);
    }
    expectCountsAsEachLineShows({"battery", "bat", "tery", "te", "x", "xyz", "\u00e9", "\u00e9te",
                                 "ry b", "BATT", "\ufffd", "\x1b", "y^[", "^[[", "^A"},
                                {LogTextMode::Styled, LogTextMode::Raw});
}

// The same over lines as a board's trace library prints them, nearly all coloured only before
// and after their text, so that the count reads most where they are stored: matches that start
// in a sequence and run on into the text (which must not take the text's own matches), matches
// inside sequences, lines coloured inside their text among them, the program's own lines in the
// first segment only, lines the cap cut and the line that carries on, lines replaced as they grow.
TEST_F(LogFindTest, CountsOverTraceLinesAsASearchOfWhatEachShows) {
    const std::vector<QByteArray> heads{"\x1b[2K\x1b[33m[WARN][main]: ",
                                        "\x1b[2K\x1b[31m",
                                        "\x1b[33m",
                                        "\x1b]0;am\x07",
                                        "\x1b\x01",
                                        "\x1b[3\x01",
                                        ""};
    const std::vector<QByteArray> words{"am", "ma",       "m", "bat",  "tery",
                                        "x",  "\xc3\xa9", " ", "\xc3", "3"};
    const std::vector<QByteArray> tails{"\x1b[0m", "",       "\x1b[0m\x1b[K",
                                        "\x1b",    "\x1b[3", "\x1b]0;ti"};
    std::mt19937 random(25);
    for (int i = 0; i < 9000; ++i) {
        QByteArray line = heads[random() % heads.size()];
        const int kind = int(random() % 40);
        for (int n = int(random() % 8); n > 0; --n) {
            line += words[random() % words.size()];
            if (kind == 3 && n == 2)
                line += "\x1b[1m"; // a style changed inside the text
        }
        line += tails[random() % tails.size()];
        const bool own = kind == 0 && i < 4096;
        if (kind == 4) {
            log.addLine(line.first(line.size() / 2), 1000 + i); // a line that grows
            log.deleteLastLine();
        }
        log.addLine(line, own ? LogStore::kNoArrival : 1000 + i);
        if (kind == 1)
            log.markLastLine(LogStore::CutByCap);
        if (kind == 2)
            log.markLastLine(LogStore::StyleAnew);
        if (kind == 5 && i < 4096)
            log.markLastLine(LogStore::Own);
    }
    expectCountsAsEachLineShows({"mam",     "mama", "am",     "m",    "3m",  "33m",   "m[WARN",
                                 "2K",      "[0m",  "3",      "mbat", "bat", "batx",  "\u00e9",
                                 "\u00e9m", "AM",   "\ufffd", "\x1b", "m^[", "^[[0m", "^A"},
                                {LogTextMode::Styled, LogTextMode::Raw, LogTextMode::Hex});
}

} // namespace
