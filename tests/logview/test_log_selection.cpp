// The log's caret and selection as a value, on a few lines of text that wrap at a fixed width:
// moves by character, word, row and page, clamping, word and line selection, and both ends kept
// as put while the text grows.

#include "LogSelection.h"
#include "QtPrinters.h"

#include <QStringList>

#include <ostream>

#include <gtest/gtest.h>

// Applies LogSelection's operations to a small text held in memory and checks where its two ends
// come to lie, with no widget or font involved. Lines answers the questions about rows and cells
// by dividing columns by a fixed width, so expected positions can be worked out by hand. The tests
// change a selection, then read caret, anchor or range with the text passed in again; growing the
// text between the two steps shows whether an end is a fixed place or the moving end. The printer
// makes positions readable in failure messages.
void PrintTo(const LogTextPos& pos, std::ostream* os) {
    *os << '{' << pos.line << ", " << pos.column << '}';
}

namespace {

using Move = LogSelection::Move;

// Lines of one cell a UTF-16 unit, wrapped at `columns`; the caret at the end of a full row stands
// after its last cell.
class Lines : public LogSelection::Text {
public:
    // In the initialiser the inner name is the parameter, so the list moves into the member. The
    // width is a divisor below and must be above zero.
    Lines(QStringList lines, int columns) : lines(std::move(lines)), columns_(columns) {}

    int lineCount() const override { return int(lines.size()); }
    QString lineText(int line) const override { return lines.at(line); }
    // Rounds up: 23 units at width 10 give (23 + 9) / 10 = 3 rows. An empty line would come to 0,
    // and qMax gives it the one row the caret needs.
    int rowsOf(int line) const override {
        return qMax(1, (int(lines.at(line).size()) + columns_ - 1) / columns_);
    }
    // The cap on the row is for the end of a full line: with 10 units at width 10, column 10
    // divides to row 1, which does not exist, and becomes cell 10 of row 0. Inside a longer line
    // column 10 is cell 0 of row 1.
    QPoint cellOf(int line, int column) const override {
        const int row = qMin(column / columns_, rowsOf(line) - 1);
        return QPoint(column - row * columns_, row);
    }
    // The way back from a cell, limited to the row's width and then to the line's length. On the
    // sample's first line row 2, cell 8 gives min(28, 23) = 23, so a cell right of the text lands
    // at the line's end.
    int columnAt(int line, int row, int cell) const override {
        return qMin(row * columns_ + qMin(cell, columns_), int(lines.at(line).size()));
    }

    // Public so that a test can grow the text under a selection that already holds its ends.
    QStringList lines;

private:
    int columns_;
};

// Three rows ("alpha beta", "_gamma, de", "lta"), an empty line, a character beyond the BMP.
Lines sample() {
    // In the first line "beta_gamma" covers columns 6 to 15, the comma is 16 and the line ends at
    // 23. In the third the surrogate pair takes columns 1 and 2, so "b" is at 3.
    return Lines({"alpha beta_gamma, delta", "", QString::fromUtf8("a\U0001F600b"), "last line"},
                 10);
}

// The name becomes the suffix of the test's name, so it must be unique and made of letters and
// digits.
struct MoveCase {
    const char* name;
    LogTextPos from;
    Move kind;
    LogTextPos to;
};

class LogSelectionMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(LogSelectionMoves, TheCaretGoesWhereTheKeyTakesIt) {
    const Lines text = sample();
    LogSelection selection;
    // With false the anchor comes along, so a case begins with both ends on one place.
    selection.moveTo(text, GetParam().from, false);
    selection.move(text, GetParam().kind, false, 4);
    EXPECT_EQ(selection.caret(text), GetParam().to);
    EXPECT_TRUE(selection.isEmpty(text)) << "a move without Shift selects nothing";
}

// NextWord stops behind a word and PreviousWord before one; a line break is a step of its own for
// both. Row moves count wrapped rows, not lines: {0, 23} is cell 3 of row 2, and the row below it
// is the empty line, which cuts the column to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogSelectionMoves,
    testing::Values(MoveCase{"NextChar", {0, 3}, Move::NextChar, {0, 4}},
                    MoveCase{"NextCharOverALineEnd", {0, 23}, Move::NextChar, {1, 0}},
                    MoveCase{"NextCharAtTheEnd", {3, 9}, Move::NextChar, {3, 9}},
                    MoveCase{"NextCharOverASurrogatePair", {2, 1}, Move::NextChar, {2, 3}},
                    MoveCase{"PreviousCharOverASurrogatePair", {2, 3}, Move::PreviousChar, {2, 1}},
                    MoveCase{"PreviousCharOverALineStart", {1, 0}, Move::PreviousChar, {0, 23}},
                    MoveCase{"PreviousCharAtTheStart", {0, 0}, Move::PreviousChar, {0, 0}},
                    MoveCase{"NextWord", {0, 0}, Move::NextWord, {0, 5}},
                    MoveCase{"NextWordTakesUnderscores", {0, 5}, Move::NextWord, {0, 16}},
                    MoveCase{"NextWordOverALineEnd", {0, 23}, Move::NextWord, {1, 0}},
                    MoveCase{"PreviousWord", {0, 16}, Move::PreviousWord, {0, 6}},
                    MoveCase{"PreviousWordOverALineStart", {1, 0}, Move::PreviousWord, {0, 23}},
                    MoveCase{"NextRowKeepsTheCell", {0, 3}, Move::NextRow, {0, 13}},
                    MoveCase{"NextRowOntoAShorterLine", {0, 23}, Move::NextRow, {1, 0}},
                    MoveCase{"PreviousRowIntoAWrappedLine", {1, 0}, Move::PreviousRow, {0, 20}},
                    MoveCase{"PreviousRowOnTheFirstRow", {0, 3}, Move::PreviousRow, {0, 3}},
                    MoveCase{"NextRowOnTheLastRow", {3, 4}, Move::NextRow, {3, 4}},
                    MoveCase{"NextPage", {0, 3}, Move::NextPage, {2, 3}},
                    MoveCase{"PreviousPage", {3, 5}, Move::PreviousPage, {0, 15}},
                    MoveCase{"PageBeyondTheEnd", {2, 0}, Move::NextPage, {3, 0}},
                    MoveCase{"LineStart", {0, 13}, Move::LineStart, {0, 0}},
                    MoveCase{"LineEnd", {0, 13}, Move::LineEnd, {0, 23}},
                    MoveCase{"Start", {3, 4}, Move::Start, {0, 0}},
                    MoveCase{"End", {0, 4}, Move::End, {3, 9}}),
    [](const testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST(LogSelection, PlacesAreClampedToTheText) {
    const Lines text = sample();
    const struct {
        LogTextPos put;
        LogTextPos clamped;
    } cases[] = {{{0, 5}, {0, 5}},      {{0, 99}, {0, 23}},    {{1, 3}, {1, 0}},
                 {{-4, 2}, {0, 2}},     {{9, 1}, {3, 1}},      {{0, -1}, {0, 0}},
                 {kLogTextEnd, {3, 9}}, {{INT_MAX, 0}, {3, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.put));
        EXPECT_EQ(LogSelection::clamp(text, c.put), c.clamped);
        LogSelection selection;
        // select accepts places outside the text too, and the caret read back must agree with
        // clamp.
        selection.select(text, c.put, c.put);
        EXPECT_EQ(selection.caret(text), c.clamped);
    }
    EXPECT_EQ(LogSelection::clamp(Lines({}, 10), {5, 5}), LogTextPos());
    LogSelection selection;
    EXPECT_EQ(selection.caret(Lines({}, 10)), LogTextPos()) << "a new log's caret";
    EXPECT_TRUE(selection.caretAtEnd());
}

TEST(LogSelection, ShiftMovesTheCaretAndKeepsTheOtherEnd) {
    const Lines text = sample();
    LogSelection selection;
    // From 6 the word move stops at 16 and the character move at 17, behind the comma. After the
    // jump to the start the caret lies before the anchor; range still returns the smaller place
    // first, while anchor tells which end was fixed.
    selection.moveTo(text, {0, 6}, false);
    selection.move(text, Move::NextWord, true, 4);
    selection.move(text, Move::NextChar, true, 4);
    LogTextPos from;
    LogTextPos to;
    selection.range(text, &from, &to);
    EXPECT_EQ(from, (LogTextPos{0, 6}));
    EXPECT_EQ(to, (LogTextPos{0, 17}));
    selection.move(text, Move::Start, true, 4);
    selection.range(text, &from, &to);
    EXPECT_EQ(from, (LogTextPos{0, 0})) << "backwards past the anchor";
    EXPECT_EQ(to, (LogTextPos{0, 6}));
    EXPECT_EQ(selection.anchor(text), (LogTextPos{0, 6}));

    // Collapses onto the caret, which the last move left at {0, 0}; collapsing onto the anchor
    // would give {0, 6}.
    selection.clear(text);
    EXPECT_TRUE(selection.isEmpty(text));
    EXPECT_EQ(selection.caret(text), (LogTextPos{0, 0})) << "the caret at the start";
}

TEST(LogSelection, WordAndLineSelection) {
    const Lines text({"run  fast_42, ok..", ""}, 80);
    // Word characters, spaces and other characters form separate runs: the one from the comma at
    // 12 stops at the space in 13.
    const struct {
        int at;
        LogTextPos from;
        LogTextPos to;
    } words[] = {
        {1, {0, 0}, {0, 3}},    // a word
        {3, {0, 3}, {0, 5}},    // the spaces between
        {9, {0, 5}, {0, 12}},   // underscores and digits are word characters
        {12, {0, 12}, {0, 13}}, // a run of other characters
        {16, {0, 16}, {0, 18}},
        {18, {0, 16}, {0, 18}}, // past the last character: the run before it
    };
    for (const auto& w : words) {
        SCOPED_TRACE(w.at);
        LogSelection selection;
        selection.selectWordAt(text, {0, w.at});
        EXPECT_EQ(selection.anchor(text), w.from);
        EXPECT_EQ(selection.caret(text), w.to);
    }
    LogSelection selection;
    selection.selectWordAt(text, {1, 0});
    EXPECT_TRUE(selection.isEmpty(text)) << "nothing to select on an empty line";
    EXPECT_EQ(selection.caret(text), (LogTextPos{1, 0}));
    // The line is selected without its break, so the caret ends at {0, 18} and not at {1, 0}.
    selection.selectLineAt(text, {0, 7});
    EXPECT_EQ(selection.anchor(text), (LogTextPos{0, 0}));
    EXPECT_EQ(selection.caret(text), (LogTextPos{0, 18}));
}

// The view replaces a growing line by a longer one and adds lines at the end; what the user put
// stays where it was put, and only the end stays the end.
TEST(LogSelection, BothEndsStayAsPutWhileTheTextGrows) {
    Lines text({"one", "tw"}, 10);
    LogSelection atEnd;
    LogSelection left;
    left.move(text, Move::PreviousChar, false, 4);
    LogSelection selected;
    // The new selection's two ends follow the end of the text. This move leaves the anchor behind
    // as a fixed place at {1, 2}, where the end was at that moment.
    selected.move(text, Move::PreviousChar, true, 4); // Shift+Left from the end
    EXPECT_EQ(left.caret(text), (LogTextPos{1, 1}));
    EXPECT_TRUE(left.caretPutOn(1));
    EXPECT_FALSE(atEnd.caretPutOn(1)) << "the end is no line of its own";

    text.lines = QStringList{"one", "two", "three"};
    EXPECT_EQ(atEnd.caret(text), (LogTextPos{2, 5}));
    EXPECT_EQ(left.caret(text), (LogTextPos{1, 1}));
    LogTextPos from;
    LogTextPos to;
    selected.range(text, &from, &to);
    EXPECT_EQ(from, (LogTextPos{1, 1}));
    EXPECT_EQ(to, (LogTextPos{1, 2})) << "the selection keeps the end it started from";

    LogSelection all;
    all.selectAll();
    text.lines.append("four");
    all.range(text, &from, &to);
    EXPECT_EQ(from, LogTextPos());
    EXPECT_EQ(to, (LogTextPos{3, 4})) << "all of it, lines added later too";
}

TEST(LogSelection, ACaretPutAtTheEndStaysThereOnlyWithNothingSelected) {
    Lines text({"one", "two"}, 10);
    LogSelection caret;
    caret.select(text, {1, 3}, {1, 3});
    LogSelection selected;
    selected.select(text, {1, 1}, {1, 3});
    // Both carets are at {1, 3}, the end of the text for now, but only the first selection is
    // empty. It becomes the moving end and reads {2, 5} after the append; doing the same to the
    // other would make its selected range grow with the log.
    for (LogSelection* s : {&caret, &selected})
        s->stickToEnd(text);
    text.lines.append("three");
    EXPECT_EQ(caret.caret(text), (LogTextPos{2, 5}));
    EXPECT_EQ(selected.caret(text), (LogTextPos{1, 3}));
}

TEST(LogSelection, ColumnsShiftOnTheLinesPicked) {
    const Lines text({"0123456789", "0123456789", "0123456789"}, 80);
    LogSelection selection;
    selection.select(text, {0, 4}, {2, 1});
    selection.shiftColumns(-3, [](int line) { return line != 0; });
    EXPECT_EQ(selection.anchor(text), (LogTextPos{0, 4}));
    EXPECT_EQ(selection.caret(text), (LogTextPos{2, 0})) << "never before the line's start";
    selection.moveTo(text, kLogTextEnd, false);
    selection.shiftColumns(5, [](int) { return true; });
    EXPECT_TRUE(selection.caretAtEnd()) << "the end stays the end";
}

} // namespace
