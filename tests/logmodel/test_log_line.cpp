// What one line of the log shows and how it wraps on the fixed-pitch grid.

#include "LogLine.h"
#include "LogText.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Widths in these tests are cells of the grid this font sets. Qt substitutes another font when the
// family is not installed, so a width that depends on the font has to be asked for, as the
// wide-character test does.
LogFontCells monospace() {
    return LogFontCells(QFont(QStringLiteral("DejaVu Sans Mono"), 14));
}

// One input with its three results, which differ in length: "ab\tc" is drawn as nine characters,
// takes nine cells and copies as four characters.
struct ShownCase {
    const char* name;
    // An input holding a zero byte needs an explicit length, as the Nul case gives, because
    // conversion from a plain literal stops at the first zero.
    QByteArray bytes;
    QString drawn;
    int width;
    QString text; // what a copy and a screen reader get: what shows, but a tab stays itself
};

class LogLineShows : public testing::TestWithParam<ShownCase> {};

TEST_P(LogLineShows, PicturesForTabsAndControls) {
    const LogFontCells cells = monospace();
    const LogLine line(GetParam().bytes, cells, 1000);
    EXPECT_EQ(line.drawn(), GetParam().drawn);
    EXPECT_EQ(line.width(), GetParam().width);
    // Starts at a value no line can have, so a count that is never written fails even for the
    // empty line, where 0 is expected.
    int units = -1;
    // The code carries a font bit beside the width; the mask drops it so that cases beyond ASCII
    // compare by width alone.
    EXPECT_EQ(LogLine::measure(GetParam().bytes, cells, &units) & LogLine::kWidthLimit,
              GetParam().width);
    EXPECT_EQ(line.text(), GetParam().text) << "copied as shown";
    EXPECT_EQ(units, GetParam().text.size()) << "the units a screen reader's offsets count";
}

// Widths add up picture by picture. In TabOnAStop the tab starts at column 8, already a stop, and
// runs on to 16, so x makes 17. In ControlsBeyondAscii the cells are 1 for the letter, 2 for ^[, 2
// for ^? and 4 for <9B>, 9 in all. An escape sequence is not interpreted at this level: its ESC is
// pictured and the rest stays as text.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogLineShows,
    testing::Values(ShownCase{"Empty", "", "", 0, ""},
                    ShownCase{"Plain", "ok 42", "ok 42", 5, "ok 42"},
                    ShownCase{"TabToNextStop", "ab\tc", "ab      c", 9, "ab\tc"},
                    ShownCase{"TabOnAStop", "12345678\tx", "12345678        x", 17, "12345678\tx"},
                    ShownCase{"Escape", "\x1b[32mgreen", "^[[32mgreen", 11, "^[[32mgreen"},
                    ShownCase{"Bell", "a\x07", "a^G", 3, "a^G"},
                    ShownCase{"ControlStartingNoSequence",
                              "a\x01"
                              "b",
                              "a^Ab", 4, "a^Ab"},
                    ShownCase{"Delete", "\x7f", "^?", 2, "^?"},
                    ShownCase{"Nul", QByteArray("a\0b", 3), "a^@b", 4, "a^@b"},
                    ShownCase{"C1Control", "x\xc2\x85y", "x<85>y", 6, "x<85>y"},
                    ShownCase{"ControlsBeyondAscii", "\xc3\xa9\x1b\x7f\xc2\x9b", "\u00e9^[^?<9B>",
                              9, "\u00e9^[^?<9B>"},
                    ShownCase{"Utf8", "gr\xc3\xbc\xc3\x9f", "gr\u00fc\u00df", 4, "gr\u00fc\u00df"},
                    ShownCase{"CombiningMark", "e\xcc\x81!", "e\u0301!", 2, "e\u0301!"},
                    // A right-to-left override would show the rest of a copy backwards; the log
                    // shows it as nothing.
                    ShownCase{"BidiOverrideLeftOut",
                              "ab\xe2\x80\xae"
                              "cd",
                              "abcd", 4, "abcd"},
                    ShownCase{"BidiIsolateLeftOut", "\xe2\x81\xa7x\xe2\x81\xa9", "x", 1, "x"},
                    ShownCase{"ZeroWidthJoinerKept",
                              "a\xe2\x80\x8d"
                              "b",
                              "a\u200db", 2, "a\u200db"},
                    ShownCase{"InvalidByte", "a\xff", "a\ufffd", 2, "a\ufffd"}),
    [](const testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

// Lines are measured many bytes at a time: a byte that is not one cell wide counts wherever it
// stands, in a block or in the bytes after the last one.
TEST(LogLineMeasure, AgreesWithTheLayoutWhereverAByteOfAnotherWidthStands) {
    const LogFontCells cells = monospace();
    const QByteArray kinds[] = {
        "\x01", "\x1f", QByteArray(1, '\0'), "\x7f",        "\x1b", "\t", "\t\t",
        " ",    "~",    "\xc3\xa9",          "\xe2\x82\xac"};
    // The lengths fall on, just beside and well away from multiples of 16, so the odd byte lands
    // at the start, the middle and the tail of a line.
    for (const int length : {15, 16, 17, 40, 47, 48, 90}) {
        for (int at = 0; at < length; ++at) {
            for (const QByteArray& kind : kinds) {
                QByteArray bytes(length, 'x');
                // One x gives way to the whole kind, so the line can grow: 15 bytes with the
                // three-byte euro sign become 17.
                bytes.replace(at, 1, kind);
                SCOPED_TRACE(testing::Message()
                             << length << " bytes, " << kind.toHex().constData() << " at " << at);
                int units = -1;
                const quint16 code = LogLine::measure(bytes, cells, &units);
                // Far more columns than the widest line here needs, so wrapping plays no part in
                // the width.
                const LogLine line(bytes, cells, 1 << 20);
                EXPECT_EQ(code & LogLine::kWidthLimit, line.width());
                EXPECT_EQ(units, line.text().size());
                EXPECT_EQ(units, logTextUnits(bytes));
                // The first byte tells ASCII from the rest, since no kind mixes the two. The cast
                // matters where char is signed: 0xc3 would otherwise compare as negative.
                EXPECT_EQ(bool(code & LogLine::kFontBit), uchar(kind[0]) >= 0x80);
            }
        }
    }
}

// The expected rows are the width divided by the columns, rounded up, and at least 1: 81 cells in
// 80 columns take 2 rows, 1023 take 13, and an empty line still takes one.
struct WrapCase {
    int width;
    int columns;
    int rows;
};

class LogLineWraps : public testing::TestWithParam<WrapCase> {};

TEST_P(LogLineWraps, RowsFollowFromTheWidthForAscii) {
    const LogFontCells cells = monospace();
    const QByteArray bytes(GetParam().width, 'x');
    const quint16 code = LogLine::measure(bytes, cells);
    EXPECT_EQ(LogLine::rows(bytes, code, cells, GetParam().columns), GetParam().rows);
    EXPECT_EQ(LogLine(bytes, cells, GetParam().columns).rows(), GetParam().rows);
    // A width code stops at the limit, so 40000 cells cannot be told from fewer there, and the
    // rows cannot follow from the code alone. The two checks above also have the bytes to go by.
    if (GetParam().width < LogLine::kWidthLimit) {
        EXPECT_EQ(LogLine::nominalRows(code, GetParam().columns), GetParam().rows);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LogLineWraps,
                         testing::Values(WrapCase{0, 80, 1}, WrapCase{1, 80, 1},
                                         WrapCase{80, 80, 1}, WrapCase{81, 80, 2},
                                         WrapCase{1023, 80, 13}, WrapCase{1023, 1, 1023},
                                         WrapCase{40000, 100, 400}));

TEST(LogLine, PicturesWrapCellByCellLikeText) {
    const LogFontCells cells = monospace();
    const LogLine line("abc\x1b", cells, 4); // "abc^" on the first row, "[" on the second
    ASSERT_EQ(line.rows(), 2);
    EXPECT_EQ(LogLine::nominalRows(LogLine::measure("abc\x1b", cells), 4), 2);
    // Positions count the drawn characters, and a cell is given as column, then row.
    EXPECT_EQ(line.cellOf(3), QPoint(3, 0));
    EXPECT_EQ(line.cellOf(4), QPoint(0, 1)) << "the picture's second character";
    EXPECT_EQ(line.cellOf(5), QPoint(1, 1)) << "the end of the line";
    // A point beyond the last character of a row gives the end of that row's text; within a cell,
    // the nearer edge decides, so 0.4 gives 0 and 0.6 gives 1.
    EXPECT_EQ(line.positionAt(1, 5.0), 5);
    EXPECT_EQ(line.positionAt(0, 0.4), 0);
    EXPECT_EQ(line.positionAt(0, 0.6), 1);
}

// Text after a prefix keeps its tab stops, and wraps with the prefix cell by cell; a combining
// mark stays with the ASCII letter it follows.
TEST(LogLine, AfterAPrefixTabsCountFromTheTextAndMarksStayWithTheirLetter) {
    const LogFontCells cells = monospace();
    const QString prefix = QStringLiteral("12:00:00.000 ");
    const LogLine tabbed("ab\tc", cells, 1000, prefix);
    // The prefix is 13 cells, so a tab counted from the start of the row would go from column 15
    // to 16, a single cell. Counted from the text it fills six.
    EXPECT_EQ(tabbed.drawn(), prefix + QStringLiteral("ab      c"));
    const LogLine wrapped("ab\tc", cells, 10, prefix);
    // 13 cells of prefix and 9 of text make 22, three rows of 10. The b is position 14, hence
    // column 4 of the second row.
    EXPECT_EQ(wrapped.rows(), 3);
    EXPECT_EQ(wrapped.cellOf(prefix.size() + 1), QPoint(4, 1));
    const LogLine marked("e\xcc\x81x", cells, 1000, prefix); // e, combining acute, x
    // One glyph for each prefix character, one for the letter with its mark, and one for x.
    // Positions still count the mark, so x is two positions after the prefix but only one cell.
    ASSERT_EQ(marked.glyphs().size(), size_t(prefix.size() + 2));
    EXPECT_EQ(marked.glyphs()[size_t(prefix.size())].textLen, 2);
    EXPECT_EQ(marked.cellOf(prefix.size() + 2), QPoint(prefix.size() + 1, 0));
}

TEST(LogLine, WidthBeyondAsciiIsMarkedAsFontDependent) {
    const LogFontCells cells = monospace();
    // Tabs and pictured controls have widths set by rule, not by the font, so they leave the bit
    // clear.
    EXPECT_FALSE(LogLine::measure("plain\tascii\x01", cells) & LogLine::kFontBit);
    EXPECT_TRUE(LogLine::measure("\xe2\x82\xac", cells) & LogLine::kFontBit);
    EXPECT_EQ(LogLine::measure(QByteArray(40000, 'x'), cells), LogLine::kWidthLimit);
}

TEST(LogLine, AWideCharacterMovesWholeToTheNextRow) {
    const LogFontCells cells = monospace();
    const char32_t han = U'\u4e2d'; // 中
    const int wide = cells.cellsOf(han);
    // At one cell wide the character would fit in the fourth column and nothing would wrap, so the
    // expectations below hold only for a wider one.
    if (wide < 2)
        GTEST_SKIP() << "no font here draws CJK wider than one cell";
    const LogLine line("abc\xe4\xb8\xad", cells, 4);
    // Three letters and two cells make 5 in 4 columns. The character is not split, so the last
    // column of the first row stays empty.
    EXPECT_EQ(line.rows(), 2);
    EXPECT_EQ(line.cellOf(3), QPoint(0, 1));
}

} // namespace
