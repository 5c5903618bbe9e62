// The bench's records and its table printer: a figure the parent reads back from a child must be
// the one the child measured, and a table's cells must stand under their titles.

#include "AccessRow.h"
#include "QuietRow.h"
#include "Reading.h"
#include "Record.h"
#include "Row.h"
#include "SendingRow.h"
#include "Table.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Gives every field of `value` a value of its own, unlike its default and unlike every other
// field's, so that a field read back from another's word shows.
struct Distinct {
    // One counter serves the text and number overloads, so two fields of the same type never get
    // equal values.
    int next = 1;
    void operator()(const QByteArray&, QString& field) {
        field = QStringLiteral("v%1").arg(next++);
    }
    // With two values to choose from, a bool can differ from its default but not from every other
    // bool.
    void operator()(const QByteArray&, bool& field) { field = !field; }
    void operator()(const QByteArray&, int& field) { field = 1000 + next++; }
    // Too big for 32 bits, so a value cut to an int on the way shows.
    void operator()(const QByteArray&, qint64& field) { field = 5000000000LL + next++; }
    // A quarter is exact in binary, so it survives the trip through text, and a fraction that gets
    // dropped shows.
    void operator()(const QByteArray&, double& field) { field = next++ + 0.25; }
};

template <typename T> T distinctValue() {
    T value;
    Distinct distinct;
    // The generic lambda lets the field's own type pick the overload of Distinct.
    T::eachField(value,
                 [&distinct](const auto& key, auto& field) { distinct(QByteArray(key), field); });
    return value;
}

template <typename T> QStringList keysOf() {
    T value;
    QStringList keys;
    T::eachField(value, [&keys](const auto& key, auto&) { keys.append(QLatin1String(key)); });
    return keys;
}

template <typename T> class BenchRecord : public testing::Test {};
using Records = testing::Types<RowPlan, RowResult, QuietPlan, QuietResult, AccessPlan, AccessResult,
                               SendPlan, SendResult, ReadingPlan, ReadingResult>;
TYPED_TEST_SUITE(BenchRecord, Records);

TYPED_TEST(BenchRecord, NamesEachFieldOnce) {
    const QStringList keys = keysOf<TypeParam>();
    // The set drops repeated keys, so it is smaller than the list when two fields share a name.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size())
        << qPrintable(keys.join(u' '));
}

TYPED_TEST(BenchRecord, ReadsBackEveryFieldAsWritten) {
    const TypeParam written = distinctValue<TypeParam>();
    const QString line = recordLine(written);
    TypeParam read;
    ASSERT_TRUE(readRecord(line, &read));
    // Comparing the lines spares the records an operator==. A field lost in reading would print
    // its default, which distinctValue() avoided.
    EXPECT_EQ(recordLine(read), line);
}

TEST(BenchRecordLine, IsFoundOnlyUnderItsOwnName) {
    RowResult result;
    result.sent = 7;
    EXPECT_FALSE(readRecord(QStringLiteral("QUIET cpu=1 sent=9"), &result));
    // RESULTS begins with RESULT, so matching the name as a mere prefix would wrongly accept this
    // line.
    EXPECT_FALSE(readRecord(QStringLiteral("RESULTS sent=9"), &result));
    // Still the 7 set above: a line that is turned down changes no field.
    EXPECT_EQ(result.sent, 7);
    // A key the record does not have is passed over and does not fail the read.
    ASSERT_TRUE(readRecord(QStringLiteral("RESULT sent=9 unknown=3"), &result));
    EXPECT_EQ(result.sent, 9);
}

TEST(BenchReadingPlan, TakesTheShortFormAndTheRecord) {
    const struct {
        const char* line;
        qint64 lines;
        const char* kind;
    } cases[] = {
        {"10000000", 10000000, "plain"},
        {"1000000c", 1000000, "coloured"},
        {"10000000s", 10000000, "short"},
        {"lines=2000 kind=coloured", 2000, "coloured"},
    };
    for (const auto& c : cases) {
        // A bare count means plain lines, a c after it coloured and an s short ones; the key=value
        // form comes without a record name in front.
        const ReadingPlan plan = readingPlanOf(QString::fromLatin1(c.line));
        EXPECT_EQ(plan.lines, c.lines) << c.line;
        EXPECT_EQ(plan.kind, QLatin1String(c.kind)) << c.line;
    }
}

QString printed(const std::function<void()>& print) {
    // Googletest allows one capture at a time, so print must not start another.
    testing::internal::CaptureStdout();
    print();
    return QString::fromStdString(testing::internal::GetCapturedStdout());
}

TEST(BenchTable, PutsEachCellUnderItsTitle) {
    const QString text = printed([] {
        const Table table(QStringLiteral("heading"), {{"name", 6, true}, {"a", 4}, {"b", 5}},
                          QStringLiteral("target"));
        table.row({"x", "1", "22"}, QStringLiteral("met"));
        // The second cell spans columns a and b: 4 + 1 + 5 = 10 places with the gap between them,
        // so the five characters of "3 / 4" get five spaces of padding after the usual gap.
        table.row({"longer", Cell("3 / 4", 2)});
        // A row may stop early; its note then follows the last cell given, after one space, not
        // under the note's title.
        table.row({"failed"}, QStringLiteral("  (run failed)"));
        table.line(QStringLiteral("a line"));
    });
    EXPECT_EQ(text, QStringLiteral("\nheading\n\n"
                                   "name      a     b target\n"
                                   "x         1    22 met\n"
                                   "longer      3 / 4\n"
                                   "failed   (run failed)\n"
                                   "a line\n"));
}

TEST(BenchTable, OfNoColumnsPrintsItsLinesAlone) {
    const QString text = printed([] {
        // With no heading and no columns, neither the blank lines nor a title row are printed.
        const Table table(QString(), {});
        table.line(QStringLiteral("  figures"));
    });
    EXPECT_EQ(text, QStringLiteral("  figures\n"));
}

} // namespace
