// What a board's terminal sequences do in the log: styles that carry from line to line as the
// store keeps them, the text that shows (copied, found, read aloud) without the hidden sequences,
// and the raw and dump modes of showing every byte.

#include "LogFind.h"
#include "LogHexDump.h"
#include "LogLine.h"
#include "LogStore.h"
#include "LogView.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr qint64 kArrived = 1'000'000; // any arrival time: a received line
constexpr int kWaitMs = 10000;

LogStyle foreground(int index) {
    LogStyle style;
    style.foreground = LogColour::indexed(index);
    return style;
}

// The styles of what a line shows, each with the text it covers.
std::vector<std::pair<QByteArray, LogStyle>> styledText(const LogShownText& shown) {
    std::vector<std::pair<QByteArray, LogStyle>> result;
    for (const LogShownRun& run : shown.runs())
        result.emplace_back(shown.bytes().sliced(run.shown, run.length).toByteArray(), run.style);
    return result;
}

// Each level of a trace line as mbed's trace library prints it with colour on (the carriage
// return it starts with is taken by the line mode).
TEST(LogColours, TraceLinesShowTheirTextInTheirLevelsColour) {
    const struct {
        QByteArray bytes;
        QByteArray text;
        LogStyle style;
    } cases[] = {
        {"\x1b[2K\x1b[31m[ERR ][main]: no sensor\x1b[0m", "[ERR ][main]: no sensor", foreground(1)},
        {"\x1b[2K\x1b[33m[WARN][main]: battery low\x1b[0m", "[WARN][main]: battery low",
         foreground(3)},
        {"\x1b[2K\x1b[39m[INFO][main]: started\x1b[0m", "[INFO][main]: started", LogStyle()},
        {"\x1b[2K\x1b[90m[DBG ][main]: tick 7\x1b[0m", "[DBG ][main]: tick 7", foreground(8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        LogStore store;
        store.append(c.bytes, kArrived);
        const LogShownText shown = store.shownText(0, LogTextMode::Styled);
        EXPECT_EQ(shown.bytes(), c.text);
        EXPECT_EQ(styledText(shown),
                  (std::vector<std::pair<QByteArray, LogStyle>>{{c.text, c.style}}));
        EXPECT_TRUE(store.styleAt(1).style.isPlain()) << "the reset at its end holds after it";
        const LogShownText raw = store.shownText(0, LogTextMode::Raw);
        EXPECT_EQ(raw.bytes(), c.bytes);
    }
}

// A style goes on over the lines after it until reset; the program's own lines between (a sent
// line, stamped with its time, among them) show in the theme's style and neither take it nor
// break it; Open Com Port and Connected mbed (marked
// StyleAnew) and clearing start it anew.
TEST(LogColours, StylesCarryOverLinesAndTheProgramsOwnLinesLeaveThemAlone) {
    LogStore store;
    store.append("\x1b[31mred from here", kArrived);
    store.append("Connected mbed  2026/12/21 05:00:00"); // the program's own
    store.append("> sent\x1b[32m", kArrived);            // a line sent to the board
    store.markLast(LogStore::Own);
    store.append("still red\x1b[0m, then plain", kArrived);
    store.append("\x1b[1;32mgreen and bold", kArrived);
    store.append("Open Com Port 2026/12/21 05:00:01");
    store.markLast(LogStore::StyleAnew);
    store.append("plain again", kArrived);
    store.append("\x1b[4munderlined", kArrived);

    LogStyle boldGreen = foreground(2);
    boldGreen.attributes = LogStyle::Bold;
    LogStyle underlined;
    underlined.attributes = LogStyle::Underline;
    using Styled = std::vector<std::pair<QByteArray, LogStyle>>;
    const Styled expected[] = {
        {{"red from here", foreground(1)}},
        {{"Connected mbed  2026/12/21 05:00:00", LogStyle()}},
        {{"> sent\x1b[32m", LogStyle()}},
        {{"still red", foreground(1)}, {", then plain", LogStyle()}},
        {{"green and bold", boldGreen}},
        {{"Open Com Port 2026/12/21 05:00:01", LogStyle()}},
        {{"plain again", LogStyle()}},
        {{"underlined", underlined}},
    };
    for (int i = 0; i < store.count(); ++i)
        EXPECT_EQ(styledText(store.shownText(i, LogTextMode::Styled)), expected[i]) << i;
    store.clear();
    store.append("after clearing", kArrived);
    EXPECT_TRUE(store.styleAt(0).style.isPlain());
}

// A sequence open at a line's end ends there, unless the cap cut the line: then it goes on being
// hidden on the line that carries on.
TEST(LogColours, ASequenceCutByTheCapGoesOnHiddenOnTheNextLine) {
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut);
        LogStore store;
        store.append("text\x1b]0;a window ti", kArrived);
        if (cut)
            store.markLast(LogStore::CutByCap);
        store.append("tle\x07more \x1b[3", kArrived);
        if (cut)
            store.markLast(LogStore::CutByCap);
        store.append("4mblue", kArrived);
        EXPECT_EQ(store.shownText(0, LogTextMode::Styled).bytes(), "text");
        EXPECT_EQ(store.shownText(1, LogTextMode::Styled).bytes(),
                  cut ? QByteArray("more ") : QByteArray("tle\x07more "));
        EXPECT_EQ(styledText(store.shownText(2, LogTextMode::Styled)),
                  cut ? (std::vector<std::pair<QByteArray, LogStyle>>{{"blue", foreground(4)}})
                      : (std::vector<std::pair<QByteArray, LogStyle>>{{"4mblue", LogStyle()}}));
    }
}

// The style at a line's start is the same however the lines before were asked for: in order,
// backwards, at random, and after the last line was replaced again and again as a growing line
// is.
TEST(LogColours, TheStyleAtEachLineIsTheSameWhereverItIsAskedFrom) {
    std::mt19937 random(7);
    LogStore store;
    std::vector<LogEscapeState> expected;
    LogEscapeState state;
    for (int i = 0; i < 1000; ++i) {
        QByteArray line = "line " + QByteArray::number(i);
        if (random() % 5 == 0)
            line += "\x1b[" + QByteArray::number(30 + random() % 8) + "m";
        if (random() % 11 == 0)
            line += "\x1b[0m";
        const bool own = random() % 13 == 0;
        // A growing line: shown short, replaced by the whole.
        store.append(line.left(7), own ? LogStore::kNoArrival : kArrived);
        store.removeLast();
        expected.push_back(state);
        store.append(line, own ? LogStore::kNoArrival : kArrived);
        if (!own) {
            LogEscapes::skip(line, state);
            state.endLine();
        }
    }
    for (int i = 0; i < store.count(); ++i)
        ASSERT_EQ(store.styleAt(i), expected[size_t(i)]) << "in order, line " << i;
    for (int i = store.count() - 1; i >= 0; --i)
        ASSERT_EQ(store.styleAt(i), expected[size_t(i)]) << "backwards, line " << i;
    for (int k = 0; k < 300; ++k) {
        const int i = int(random() % 1000);
        ASSERT_EQ(store.styleAt(i), expected[size_t(i)]) << "at random, line " << i;
    }
    ASSERT_EQ(store.styleAt(store.count()), state);
}

// Measuring lines as they arrive sees what each shows, read on from line to line as showing it
// reads it, and the store keeps both widths, also those of lines measured before the first line
// whose widths differ.
TEST(LogColours, MeasuringSeesWhatEachLineShowsAndKeepsBothWidths) {
    struct Line {
        QByteArray bytes;
        qint64 arrival;
        quint8 marks;
    };
    const std::vector<Line> lines = {
        {"plain first", kArrived, 0},
        {"\x1b[2K\x1b[33m[WARN][main]: low\x1b[0m", kArrived, 0},
        {"sent \x1b[1m as it is", kArrived, LogStore::Own},
        {"status \x1b[31m", LogStore::kNoArrival, 0},
        {"cut \x1b]0;a title", kArrived, LogStore::CutByCap},
        {" goes on\x07shown", kArrived, 0},
        {"\x1b[", kArrived, 0},
        {"plain last", kArrived, 0},
    };
    LogStore store;
    std::vector<QByteArray> seen;
    auto measure = [&](int index, QByteArrayView bytes, QByteArrayView shown, bool arrived) {
        EXPECT_EQ(bytes, store.bytes(index));
        EXPECT_EQ(arrived, store.hasArrival(index));
        seen.push_back(shown.toByteArray());
        return LogStore::Measures{quint16(shown.size()), quint16(bytes.size()), 0, 0};
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        store.append(lines[i].bytes, lines[i].arrival);
        if (lines[i].marks)
            store.markLast(LogStore::Mark(lines[i].marks));
        if (i == 0 || i == 4) // measured in steps, as lines reach the view
            store.measureLines(int(seen.size()), measure);
    }
    store.measureLines(int(seen.size()), measure);
    ASSERT_EQ(seen.size(), lines.size());
    for (int i = 0; i < store.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[size_t(i)], store.shownText(i, LogTextMode::Styled).bytes());
        EXPECT_EQ(store.widthCode(i), seen[size_t(i)].size());
        EXPECT_EQ(store.rawWidthCode(i), lines[size_t(i)].bytes.size());
    }
    EXPECT_EQ(seen[1], "[WARN][main]: low");
    EXPECT_EQ(seen[5], "shown");
}

// The same at random: sequences at a line's start, end and inside its text, cut at its end or by
// the cap, shown ESCs, the program's own lines and sent ones, measured in steps.
TEST(LogColours, MeasuringAtRandomSeesWhatEachLineShows) {
    const QByteArray pieces[] = {
        "text",     " ",       "\x1b[0m",          "\x1b[33m", "\x1b[2K",         "\x1b",
        "\x1b(B",   "\x07",    "\x1b]0;title\x07", "[",        "\x1b]8;;u\x1b\\", "m",
        "\x1b[1;3", "\xc3\xa9"};
    std::mt19937 random(11);
    LogStore store;
    std::vector<QByteArray> seen;
    auto measure = [&](int, QByteArrayView bytes, QByteArrayView shown, bool) {
        seen.push_back(shown.toByteArray());
        return LogStore::Measures{quint16(shown.size()), quint16(bytes.size()), 0, 0};
    };
    for (int i = 0; i < 3000; ++i) {
        QByteArray line;
        for (int n = int(random() % 7); n > 0; --n)
            line += pieces[random() % std::size(pieces)];
        store.append(line, random() % 10 == 0 ? LogStore::kNoArrival : kArrived);
        if (random() % 20 == 0)
            store.markLast(random() % 2 ? LogStore::CutByCap : LogStore::Own);
        if (random() % 50 == 0)
            store.measureLines(int(seen.size()), measure);
    }
    store.measureLines(int(seen.size()), measure);
    ASSERT_EQ(int(seen.size()), store.count());
    for (int i = 0; i < store.count(); ++i)
        ASSERT_EQ(seen[size_t(i)], store.shownText(i, LogTextMode::Styled).bytes())
            << "line " << i << ": " << store.bytes(i).toByteArray().toHex().constData();
}

// The dump of a line: rows of 16 bytes in the common form, each row a row of its own on screen,
// and the rows the log counts for it without laying it out are the rows it takes.
TEST(LogColours, HexDumpsRowsOfSixteenInTheCommonForm) {
    const QByteArray bytes("\x1b[2K\x1b[33m[WARN][main]: low\x1b[0m");
    EXPECT_EQ(logHexDump::text(bytes),
              "0000  1b 5b 32 4b 1b 5b 33 33  6d 5b 57 41 52 4e 5d 5b  |.[2K.[33m[WARN][|\n"
              "0010  6d 61 69 6e 5d 3a 20 6c  6f 77 1b 5b 30 6d        |main]: low.[0m|");
    const LogFontCells cells;
    for (const int size : {0, 1, 15, 16, 17, 32, 100, 1023})
        for (const int columns : {1, 7, 40, 73, 74, 75, 77, 78, 79, 80, 200})
            for (const int prefix : {0, 14}) {
                const QString prefixText(prefix, u'p');
                const LogLine dump =
                    LogLine::hexDump(QByteArray(size, 'x'), cells, columns, prefixText);
                ASSERT_EQ(dump.rows(), LogLine::hexRows(size, columns, prefix))
                    << size << " bytes, " << columns << " columns, prefix " << prefix;
            }
}

class LogViewColours : public testing::Test {
protected:
    void SetUp() override {
        view.resize(700, 300);
        view.addLine("Open Com Port 2026/12/21 05:00:00");
        view.markLastLine(LogStore::StyleAnew);
        view.addLine("\x1b[2K\x1b[33m[WARN][main]: bat\x1b[1mte\x1b[22mry low\x1b[0m", kArrived);
        view.addLine("\x1b]0;title\x07\x1b]52;c;aGk=\x07\x1b]8;;http://x\x1b\\link\x1b]8;;\x1b\\ "
                     "tab\there ^ \x01",
                     kArrived);
        view.flush();
    }
    QString accessibleText() {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&view);
        QAccessibleTextInterface* text = face ? face->textInterface() : nullptr;
        return text ? text->text(0, text->characterCount()) : QString("(no text interface)");
    }

    LogView view;
};

// What shows is what is copied, found and read aloud: no hidden sequence, nothing of OSC titles,
// clipboard or hyperlinks but their text; control bytes that start no sequence in caret notation
// as the screen shows them, never as the bytes themselves.
TEST_F(LogViewColours, CopiesAndTheAccessibleTextGiveWhatShows) {
    const QString shown = "Open Com Port 2026/12/21 05:00:00\n"
                          "[WARN][main]: battery low\n"
                          "link tab\there ^ ^A";
    EXPECT_EQ(view.lineText(1), "[WARN][main]: battery low");
    EXPECT_EQ(view.toPlainText(), shown);
    view.selectAll();
    EXPECT_EQ(view.selectedText(), shown);
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), shown);
    EXPECT_EQ(accessibleText(), shown);
    // Positions count what shows: "battery" from its first byte to its last.
    const LogView::TextPos at = view.positionOfByte(1, int(view.line(1).indexOf("bat")));
    EXPECT_EQ(at.column, 14);
    // A position before a character that follows a hidden sequence stands before the sequence.
    EXPECT_EQ(view.byteOfPosition({1, 19}), int(view.line(1).indexOf("\x1b[22m")));
    EXPECT_EQ(view.byteOfPosition({1, 21}), int(view.line(1).indexOf(" low")));
}

TEST_F(LogViewColours, RawShowsEveryByteAndHexItsDumpTheWholeLogAtOnce) {
    const QString styledText = view.toPlainText();
    view.setTextMode(LogTextMode::Raw);
    const QString rawWarn = "^[[2K^[[33m[WARN][main]: bat^[[1mte^[[22mry low^[[0m";
    EXPECT_EQ(view.lineText(1), rawWarn);
    view.selectAll();
    const QString rawText = "Open Com Port 2026/12/21 05:00:00\n" + rawWarn +
                            "\n^[]0;title^G^[]52;c;aGk=^G^[]8;;http://x^[\\link^[]8;;^[\\ "
                            "tab\there ^ ^A";
    EXPECT_EQ(view.selectedText(), rawText);
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), rawText);
    EXPECT_EQ(accessibleText(), rawText);

    view.setTextMode(LogTextMode::Hex);
    EXPECT_EQ(view.lineText(0), logHexDump::text(view.line(0)));
    EXPECT_EQ(view.lineText(2), logHexDump::text(view.line(2)));
    EXPECT_EQ(accessibleText(), view.toPlainText());
    EXPECT_TRUE(view.toPlainText().startsWith("0000  4f 70 65 6e 20 43 6f 6d"));

    view.setTextMode(LogTextMode::Styled);
    EXPECT_EQ(view.toPlainText(), styledText);
    EXPECT_EQ(accessibleText(), styledText);
}

// Find matches what shows: a word with a style change inside it is found whole, the match given as
// the bytes as stored from its first character to its last; sequences match only shown raw.
TEST_F(LogViewColours, FindMatchesAcrossAStyleChangeInsideAWord) {
    LogFind find(&view);
    auto count = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return find.count() >= 0; }, kWaitMs));
        return find.count();
    };
    LogMatch match;
    QObject::connect(&find, &LogFind::found, [&](const LogMatch& m, bool) { match = m; });
    find.setPattern(LogPattern("battery", true));
    EXPECT_EQ(count(), 1);
    find.findNext(0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return match.isValid(); }, kWaitMs));
    const QByteArray line = view.line(1);
    EXPECT_EQ(match, (LogMatch{1, int(line.indexOf("bat")), int(line.indexOf("ry") + 2)}));
    view.setSelection(view.positionOfByte(match.line, match.start),
                      view.positionOfByte(match.line, match.end));
    EXPECT_EQ(view.selectedText(), "battery");
    EXPECT_EQ(find.indexOf(match), 0);

    find.setPattern(LogPattern("[33m", true));
    EXPECT_EQ(count(), 0) << "hidden sequences are not found";
    find.setPattern(LogPattern("title", true));
    EXPECT_EQ(count(), 0);
    view.setTextMode(LogTextMode::Raw);
    EXPECT_EQ(count(), 1) << "shown raw, they are";
    find.setPattern(LogPattern("battery", true));
    EXPECT_EQ(count(), 0);
}

// Many coloured lines over many segments: every line found and counted.
TEST(LogViewColourFind, CountsOverSegmentsOfColouredLines) {
    LogView view;
    for (int i = 0; i < 10000; ++i)
        view.addLine("\x1b[2K\x1b[3" + QByteArray::number(i % 8) + "mline " +
                         QByteArray::number(i) + " w\x1b[1mo\x1b[0mrd",
                     kArrived);
    view.flush();
    LogFind find(&view);
    find.setPattern(LogPattern("word", true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return find.count() >= 0; }, kWaitMs));
    EXPECT_EQ(find.count(), 10000);
}

} // namespace
