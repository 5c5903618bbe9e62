// The index of line offsets under the log's accessible text, against the text built in full over a
// store of several segments, and the text's window when it passes the offset limit.

#include "LogText.h"
#include "LogUnitSums.h"
#include "QtPrinters.h"
#include "accessible/LogAccessOffsets.h"
#include "accessible/LogAccessText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Lines of varied lengths, some empty, some beyond ASCII, one with a surrogate pair, one with a
// byte that is no UTF-8 (shown as U+FFFD).
QByteArray lineOf(int n) {
    switch (n % 7) {
    case 0:
        return QByteArray();
    case 3:
        return "gr\xc3\xbc\xc3\x9f " + QByteArray::number(n);
    case 5:
        return "\xf0\x9f\x98\x80 " + QByteArray(n % 50, 'x');
    case 6:
        return "bad\xff" + QByteArray::number(n);
    default:
        return "line " + QByteArray::number(n);
    }
}

// A store and the text its lines read as: each line's decoded text after, for the lines that
// arrived, a prefix of `prefix` characters.
class Lines {
public:
    LogStore store;
    LogUnitSums sums;
    int prefix = 0;

    // Adds a line; with `told`, its units are told as measuring it does.
    void add(const QByteArray& bytes, bool arrived, bool told) {
        store.append(bytes, arrived ? 1000 : LogStore::kNoArrival);
        if (told)
            store.readLines(store.count() - 1, [this](const LogStore::ReadLine& line) {
                sums.tell(line, logTextUnits(line.bytes), logTextUnits(line.bytes));
            });
    }
    void cut(int lines) {
        while (store.count() > lines) {
            sums.forgetLast(store);
            store.removeLast();
        }
    }
    QString lineText(int line) const {
        const QString shown = prefix && store.hasArrival(line) ? QString(prefix, u'#') : QString();
        return shown + logText(store.bytes(line));
    }
    LogAccessText::LineText function() const {
        return [this](int line) { return lineText(line); };
    }
    QString joined(int lines) const {
        QString text;
        for (int i = 0; i < lines; ++i)
            text += (i > 0 ? QStringLiteral("\n") : QString()) + lineText(i);
        return text;
    }
};

// Every line's start and length, and the line at every offset, as the joined text has them.
void expectMatches(const LogAccessOffsets& offsets, const Lines& model) {
    const int lines = offsets.lines();
    std::vector<qint64> starts{0};
    for (int i = 0; i < lines; ++i)
        starts.push_back(starts.back() + model.lineText(i).size() + 1);
    ASSERT_EQ(offsets.length(), lines == 0 ? 0 : starts.back() - 1);
    for (int i = 0; i < lines; ++i) {
        ASSERT_EQ(offsets.lineStart(i), starts[size_t(i)]) << i;
        ASSERT_EQ(offsets.lineLength(i), model.lineText(i).size()) << i;
    }
    EXPECT_EQ(offsets.lineStart(lines), starts.back());
    int line = 0;
    for (qint64 offset = 0; offset <= offsets.length(); ++offset) {
        if (offset == starts[size_t(line) + 1] && line + 1 < lines)
            ++line;
        ASSERT_EQ(offsets.lineAt(offset), line) << offset;
    }
}

TEST(LogAccessOffsets, FollowsLinesAddedAndCutAcrossSegments) {
    Lines model;
    LogAccessOffsets offsets(model.store, model.sums);
    EXPECT_EQ(offsets.length(), 0);
    EXPECT_EQ(offsets.firstLineFrom(5), 0);
    // Grow to several of the store's segments (4096 lines), then cut back into a sealed one, at
    // a segment's edge and inside the open one, and grow again, as the growing last line and
    // deletions do; the store changes first, then the index hears of it. Lines whose units were
    // not told (not measured yet) count as well.
    const struct {
        int cut;
        int grow;
        bool told;
    } steps[] = {{0, 9000, true},     {8999, 9001, true}, {5000, 9100, false}, {4096, 4200, true},
                 {4095, 4097, false}, {100, 200, true},   {0, 10, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.cut);
        model.cut(step.cut);
        for (int n = step.cut; n < step.grow; ++n)
            model.add(lineOf(n * 3 + step.cut), n % 3 == 0, step.told);
        offsets.truncate(step.cut);
        // Asked halfway, then counted in whole.
        offsets.extendTo((step.cut + step.grow) / 2);
        EXPECT_EQ(offsets.lineAt(offsets.length()), offsets.lines() - 1);
        offsets.extendTo(step.grow);
        expectMatches(offsets, model);
    }
}

TEST(LogAccessOffsets, AnArrivalPrefixCountsBeforeEachLineThatArrived) {
    Lines model;
    LogAccessOffsets offsets(model.store, model.sums);
    for (int n = 0; n < 5000; ++n)
        model.add(lineOf(n), n % 2 == 0, true);
    offsets.extendTo(5000);
    model.prefix = 14;
    offsets.setArrivalPrefix(14);
    EXPECT_EQ(offsets.lines(), 0) << "every line changed";
    offsets.extendTo(5000);
    expectMatches(offsets, model);
    model.prefix = 0;
    offsets.setArrivalPrefix(0);
    offsets.extendTo(5000);
    expectMatches(offsets, model);
}

TEST(LogAccessOffsets, FirstLineFromAnOffset) {
    Lines model;
    for (const char* line : {"ab", "", "cde"}) // "ab\n\ncde"
        model.add(line, false, true);
    LogAccessOffsets offsets(model.store, model.sums);
    offsets.extendTo(3);
    const struct {
        qint64 offset;
        int line;
    } cases[] = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {5, 3}, {7, 3}, {8, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(offsets.firstLineFrom(c.offset), c.line) << c.offset;
}

// Past the limit the text is the newest lines that fit, from a line's start.
TEST(LogAccessText, PastTheLimitHoldsTheNewestWholeLines) {
    Lines model;
    LogAccessText text(model.store, model.sums, model.function(), 20);
    for (int n = 0; n < 6; ++n)
        model.add("line" + QByteArray::number(n), false, true); // 5 characters and '\n' each
    text.offsets().extendTo(6);
    // 35 characters: lines 3 to 5 are the 17 newest that start a line.
    EXPECT_EQ(text.firstLine(), 3);
    EXPECT_EQ(text.base(), 18);
    EXPECT_EQ(text.count(), 17);
    EXPECT_EQ(text.text(0, 100), QStringLiteral("line3\nline4\nline5"));
    EXPECT_EQ(text.positionOf(7), (LogView::TextPos{4, 1}));
    EXPECT_EQ(text.offsetOf({4, 1}), 7);
    EXPECT_EQ(text.offsetOf({1, 3}), 0) << "a line before the text";
    EXPECT_EQ(text.lineStart(5), 12);
    EXPECT_EQ(text.lineEnd(5), 17);

    model.add(QByteArray(30, 'z'), false, true);
    text.offsets().extendTo(7);
    EXPECT_EQ(text.firstLine(), 6) << "a last line longer than the limit";
    EXPECT_EQ(text.count(), 20);
    EXPECT_EQ(text.text(0, 100), QString(20, u'z'));
}

TEST(LogAccessText, RangesAndPositionsOfTheWholeText) {
    Lines model;
    for (int n = 0; n < 5000; ++n)
        model.add(lineOf(n), n % 4 == 0, true);
    model.prefix = 14;
    LogAccessText text(model.store, model.sums, model.function());
    text.offsets().setArrivalPrefix(14);
    text.offsets().extendTo(5000);
    const QString whole = model.joined(5000);
    ASSERT_EQ(text.count(), whole.size());
    EXPECT_EQ(text.firstLine(), 0);
    const int size = int(whole.size());
    for (const int start : {0, 1, 7, 8, 1000, size / 2, size - 50})
        for (const int length : {0, 1, 9, 40, 4096})
            EXPECT_EQ(text.text(start, start + length), whole.mid(start, length)) << start;
    EXPECT_EQ(text.text(-10, 5), whole.left(5));
    EXPECT_EQ(text.text(30, 10), QString());
    for (const int line : {0, 1, 6, 64, 4095, 4096, 4999}) {
        const int start = int(text.offsets().lineStart(line));
        const int length = int(model.lineText(line).size());
        EXPECT_EQ(whole.mid(start, length), model.lineText(line));
        EXPECT_EQ(text.lineStart(line), start);
        EXPECT_EQ(text.lineEnd(line), start + length);
        EXPECT_EQ(text.positionOf(start + 1).line, length == 0 ? line + 1 : line);
        EXPECT_EQ(text.offsetOf({line, INT_MAX}), text.lineEnd(line)) << "past its end";
    }
    EXPECT_EQ(text.offsetOf(LogView::kEnd), whole.size());
    EXPECT_EQ(text.positionOf(size + 9),
              (LogView::TextPos{4999, int(model.lineText(4999).size())}));
}

} // namespace
