// Finding and setting one entry in INI text, without files.

#include "ini_text.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using platform::ini::findValue;
using platform::ini::withValue;

namespace {

// One row of the lookup table. The text is held as raw bytes, so line ends, a byte order mark and
// quotes reach findValue just as a file would hold them.
struct FindCase {
    // Becomes the last part of the test's name through the lambda that closes the table, so it
    // must be unique there and made of letters, digits and underscores.
    const char* name;
    QByteArray text;
    const char* section;
    const char* key;
    // std::nullopt means a missing entry, which differs from an empty one: the line "Rate=" gives
    // an empty string, the line "Rate" gives std::nullopt.
    std::optional<QString> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FindCase. Without it a failing row is shown as a dump of the struct's bytes.
void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

class FindValue : public testing::TestWithParam<FindCase> {};

TEST_P(FindValue, GivesTheValueTheProfileCallsWouldGive) {
    const FindCase& c = GetParam();
    // Comparing optionals checks presence first, then the text. QString treats null and empty as
    // equal, so the emptyValue row accepts either, but not std::nullopt.
    EXPECT_EQ(findValue(c.text, c.section, c.key), c.expected);
}

// Several rows fix which line wins: the first section of that name, then the first matching key in
// it. In onlyFirstSectionCounts the first [Setting] holds just Color, so Rate=2 under the later
// [setting] is not found. Blanks around a bare value are dropped, while those inside a matching
// pair of quotes stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindValue,
    testing::Values(
        FindCase{"plain", "[Setting]\nRate=2\n", "Setting", "Rate", QString("2")},
        FindCase{"keyCaseFree", "[Setting]\nRate=2\n", "Setting", "rate", QString("2")},
        FindCase{"sectionCaseFree", "[SETTING]\nrate=2\n", "Setting", "Rate", QString("2")},
        FindCase{"spacesInsideBrackets", "[ Setting ]\nRate=2\n", "Setting", "Rate", QString("2")},
        FindCase{"textAfterHeader", "[Setting] ; mine\nRate=2\n", "Setting", "Rate", QString("2")},
        FindCase{"spacesAroundNameAndValue", "[Setting]\n  Rate \t=  7  \n", "Setting", "Rate",
                 QString("7")},
        FindCase{"emptyValue", "[Setting]\nRate=\n", "Setting", "Rate", QString("")},
        FindCase{"doubleQuotes", "[Setting]\nRate=\" 5 \"\n", "Setting", "Rate", QString(" 5 ")},
        FindCase{"singleQuotes", "[Setting]\nRate='5'\n", "Setting", "Rate", QString("5")},
        FindCase{"mixedQuotesStay", "[Setting]\nRate='5\"\n", "Setting", "Rate", QString("'5\"")},
        FindCase{"loneQuoteStays", "[Setting]\nRate=\"\n", "Setting", "Rate", QString("\"")},
        FindCase{"equalsInValue", "[Setting]\nRate=a=b\n", "Setting", "Rate", QString("a=b")},
        FindCase{"firstKeyWins", "[Setting]\nRate=1\nRATE=2\n", "Setting", "Rate", QString("1")},
        FindCase{"onlyFirstSectionCounts", "[Setting]\nColor=1\n[setting]\nRate=2\n", "Setting",
                 "Rate", std::nullopt},
        FindCase{"firstSectionWins", "[Setting]\nRate=1\n[Setting]\nRate=2\n", "Setting", "Rate",
                 QString("1")},
        FindCase{"otherSection", "[Other]\nRate=1\n[Setting]\nRate=2\n", "Setting", "Rate",
                 QString("2")},
        FindCase{"keyBeforeAnySection", "Rate=1\n[Setting]\n", "Setting", "Rate", std::nullopt},
        FindCase{"keyInLaterSection", "[Setting]\n[Other]\nRate=1\n", "Setting", "Rate",
                 std::nullopt},
        FindCase{"lineWithoutEquals", "[Setting]\nRate\n", "Setting", "Rate", std::nullopt},
        FindCase{"commentIsNoKey", "[Setting]\n;Rate=1\n#Rate=3\nRate=2\n", "Setting", "Rate",
                 QString("2")},
        FindCase{"missingSection", "[Other]\nRate=1\n", "Setting", "Rate", std::nullopt},
        FindCase{"emptyText", "", "Setting", "Rate", std::nullopt},
        FindCase{"crlf", "[Setting]\r\nColor=1\r\nRate=2\r\n", "Setting", "Rate", QString("2")},
        FindCase{"crOnly", "[Setting]\rColor=1\rRate=2\r", "Setting", "Rate", QString("2")},
        FindCase{"noFinalLineEnd", "[Setting]\nRate=2", "Setting", "Rate", QString("2")},
        FindCase{"byteOrderMark", "\xEF\xBB\xBF[Setting]\nRate=2\n", "Setting", "Rate",
                 QString("2")},
        FindCase{"utf8Value", "[Setting]\nName=Grüße\n", "Setting", "Name",
                 QString::fromUtf8("Grüße")}),
    [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

// One row of the edit table. It holds the whole text before and after, so a row also shows what
// must stay as it was.
struct EditCase {
    const char* name;
    QByteArray before;
    const char* section;
    // This spelling is written only when a new line is needed. Over an existing "rate=1", setting
    // Rate to -1 gives "rate=-1".
    const char* key;
    const char* value;
    QByteArray after;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class WithValue : public testing::TestWithParam<EditCase> {};

TEST_P(WithValue, ChangesOnlyTheEntry) {
    const EditCase& c = GetParam();
    // The comparison is byte by byte, so a changed line end or a re-encoded comment fails the row
    // even when the entry itself is right.
    EXPECT_EQ(withValue(c.before, c.section, c.key, c.value), c.after);
}

// An existing key has its line rewritten in place, so "  Rate = 1 " becomes "Rate=2" without its
// blanks. A missing key goes after the section's last key, ahead of the blank line that parts it
// from the next section. A missing section goes to the end behind one blank line, with the line
// end the text already uses: "[Other]\rA=1\r" gains "\r[Setting]\rRate=2\r".
INSTANTIATE_TEST_SUITE_P(
    Cases, WithValue,
    testing::Values(
        EditCase{"emptyText", "", "Setting", "Rate", "2", "[Setting]\nRate=2\n"},
        EditCase{"replaceInPlace",
                 "; my board\n[Other]\nX = y\n\n[Setting]\n  Rate = 1 \nColor=0\nstray text\n",
                 "Setting", "Rate", "2",
                 "; my board\n[Other]\nX = y\n\n[Setting]\nRate=2\nColor=0\nstray text\n"},
        EditCase{"keepsStoredNameSpelling", "[SETTING]\nrate=1\n", "Setting", "Rate", "-1",
                 "[SETTING]\nrate=-1\n"},
        EditCase{"quotedValueReplaced", "[Setting]\nRate=\"1\"\n", "Setting", "Rate", "2",
                 "[Setting]\nRate=2\n"},
        EditCase{"firstOfTwoKeys", "[Setting]\nRate=1\nRate=3\n", "Setting", "Rate", "2",
                 "[Setting]\nRate=2\nRate=3\n"},
        EditCase{"firstOfTwoSections", "[Setting]\nColor=1\n[Setting]\nRate=3\n", "Setting", "Rate",
                 "2", "[Setting]\nColor=1\nRate=2\n[Setting]\nRate=3\n"},
        EditCase{"appendAfterLastKeyBeforeBlankAndNextSection",
                 "[Setting]\nColor=1\n; note\nLineControl=2\n\n[Other]\nA=1\n", "Setting", "Rate",
                 "0", "[Setting]\nColor=1\n; note\nLineControl=2\nRate=0\n\n[Other]\nA=1\n"},
        EditCase{"appendToSectionWithoutKeys", "[Setting]\n\n[Other]\nA=1\n", "Setting", "Rate",
                 "0", "[Setting]\nRate=0\n\n[Other]\nA=1\n"},
        EditCase{"appendWhenLastLineHasNoLineEnd", "[Setting]\nColor=1", "Setting", "Rate", "0",
                 "[Setting]\nColor=1\nRate=0\n"},
        EditCase{"sectionAppendedAfterBlankLine", "[Other]\nA=1\n", "Setting", "Rate", "0",
                 "[Other]\nA=1\n\n[Setting]\nRate=0\n"},
        EditCase{"sectionAppendedNoDoubleBlank", "[Other]\nA=1\n\n", "Setting", "Rate", "0",
                 "[Other]\nA=1\n\n[Setting]\nRate=0\n"},
        EditCase{"sectionAppendedAfterUnendedLine", "[Other]\nA=1", "Setting", "Rate", "0",
                 "[Other]\nA=1\n\n[Setting]\nRate=0\n"},
        EditCase{"keyBeforeAnySectionIgnored", "Rate=1\n", "Setting", "Rate", "2",
                 "Rate=1\n\n[Setting]\nRate=2\n"},
        EditCase{"crlfKept", "[Setting]\r\nColor=1\r\n", "Setting", "Rate", "2",
                 "[Setting]\r\nColor=1\r\nRate=2\r\n"},
        EditCase{"crKept", "[Other]\rA=1\r", "Setting", "Rate", "2",
                 "[Other]\rA=1\r\r[Setting]\rRate=2\r"},
        EditCase{"mixedLineEndsKeptWhereTheyAre", "[Setting]\r\nRate=1\nColor=1\r", "Setting",
                 "Rate", "2", "[Setting]\r\nRate=2\nColor=1\r"},
        EditCase{"byteOrderMarkKept", "\xEF\xBB\xBF[Setting]\nRate=1\n", "Setting", "Rate", "2",
                 "\xEF\xBB\xBF[Setting]\nRate=2\n"},
        EditCase{"otherBytesKeptAsTheyAre", "; caf\xE9 latin-1\n[Setting]\nRate=1\n", "Setting",
                 "Rate", "2", "; caf\xE9 latin-1\n[Setting]\nRate=2\n"}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// Feeds each result into the next edit, so a slip in one step shows in the final text.
TEST(WithValue, WrittenValueIsFoundAgain) {
    QByteArray text = "; keep\n[Other]\nRate=9\n";
    // There is no [Setting] yet, so the section is appended. Rate=9 under [Other] must not be
    // taken for the entry.
    text = withValue(text, "Setting", "Rate", "2");
    text = withValue(text, "setting", "Drive", "-1");
    // Replaces the 2 written above despite the other case, so Rate keeps its place before Drive
    // and no second Rate line appears.
    text = withValue(text, "Setting", "rate", "1");
    EXPECT_EQ(text, "; keep\n[Other]\nRate=9\n\n[Setting]\nRate=1\nDrive=-1\n");
    EXPECT_EQ(findValue(text, "SETTING", "RATE"), QString("1"));
    EXPECT_EQ(findValue(text, "Other", "Rate"), QString("9"));
}

} // namespace
