// The index of line offsets under the log's accessible text, against the text built in full, and
// the text's window when it passes the offset limit.

#include "LogAccessText.h"
#include "LogTextOffsets.h"
#include "QtPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Lines of varied lengths, some empty, some beyond ASCII, one with a surrogate pair.
QString lineOf(int n) {
    switch (n % 7) {
    case 0:
        return QString();
    case 3:
        return QStringLiteral("gr\u00fc\u00df %1").arg(n);
    case 5:
        return QStringLiteral("\U0001F600 ") + QString(n % 50, u'x');
    default:
        return QStringLiteral("line %1").arg(n);
    }
}

class Lines {
public:
    QStringList lines;
    LogTextOffsets::LineText function() {
        return [this](int line) { return lines.at(line); };
    }
    QString joined() const { return lines.join(u'\n'); }
    qint64 start(int line) const {
        qint64 start = 0;
        for (int i = 0; i < line; ++i)
            start += lines.at(i).size() + 1;
        return start;
    }
};

// Every line's start, and the line at every offset, as the joined text has them.
void expectMatches(const LogTextOffsets& offsets, const Lines& model) {
    ASSERT_EQ(offsets.lines(), model.lines.size());
    const QString text = model.joined();
    ASSERT_EQ(offsets.length(), text.size());
    int line = 0;
    for (qint64 offset = 0; offset <= text.size(); ++offset) {
        if (offset == model.start(line + 1) && line + 1 < model.lines.size())
            ++line;
        ASSERT_EQ(offsets.lineAt(offset), line) << offset;
    }
    for (int i = 0; i < model.lines.size(); ++i) {
        ASSERT_EQ(offsets.lineStart(i), model.start(i)) << i;
        ASSERT_EQ(offsets.lineLength(i), model.lines.at(i).size()) << i;
    }
}

TEST(LogTextOffsets, FollowsLinesAddedAndCutAcrossBlocks) {
    Lines model;
    LogTextOffsets offsets(model.function());
    EXPECT_EQ(offsets.length(), 0);
    EXPECT_EQ(offsets.firstLineFrom(5), 0);
    // Grow to several blocks, then cut back into a sealed block, at a block's edge and inside
    // the open block, and grow again, as the growing last line and deletions do.
    const struct {
        int cut;
        int grow;
    } steps[] = {{0, 300}, {299, 301}, {200, 330}, {192, 260}, {191, 192}, {63, 64}, {0, 10}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.cut);
        offsets.truncate(step.cut);
        while (model.lines.size() > step.cut)
            model.lines.removeLast();
        for (int n = step.cut; n < step.grow; ++n)
            model.lines.append(lineOf(n * 3 + step.cut));
        if (step.grow % 2 == 0) {
            offsets.extendTo(step.grow);
        } else {
            for (int n = step.cut; n < step.grow; ++n)
                offsets.append(int(model.lines.at(n).size()));
        }
        expectMatches(offsets, model);
    }
}

TEST(LogTextOffsets, FirstLineFromAnOffset) {
    Lines model;
    model.lines = {QStringLiteral("ab"), QString(), QStringLiteral("cde")}; // "ab\n\ncde"
    LogTextOffsets offsets(model.function());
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
    LogAccessText text(model.function(), 20);
    for (int n = 0; n < 6; ++n)
        model.lines.append(QStringLiteral("line%1").arg(n)); // 5 characters and '\n' each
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

    model.lines.append(QString(30, u'z'));
    text.offsets().extendTo(7);
    EXPECT_EQ(text.firstLine(), 6) << "a last line longer than the limit";
    EXPECT_EQ(text.count(), 20);
    EXPECT_EQ(text.text(0, 100), QString(20, u'z'));
}

TEST(LogAccessText, RangesAndPositionsOfTheWholeText) {
    Lines model;
    for (int n = 0; n < 500; ++n)
        model.lines.append(lineOf(n));
    LogAccessText text(model.function());
    text.offsets().extendTo(500);
    const QString whole = model.joined();
    ASSERT_EQ(text.count(), whole.size());
    EXPECT_EQ(text.firstLine(), 0);
    for (const int start : {0, 1, 7, 8, 1000, int(whole.size()) - 50})
        for (const int length : {0, 1, 9, 40, 4096})
            EXPECT_EQ(text.text(start, start + length), whole.mid(start, length)) << start;
    EXPECT_EQ(text.text(-10, 5), whole.left(5));
    EXPECT_EQ(text.text(30, 10), QString());
    for (const int line : {0, 1, 6, 64, 499}) {
        const int start = int(model.start(line));
        EXPECT_EQ(text.lineStart(line), start);
        EXPECT_EQ(text.lineEnd(line), start + model.lines.at(line).size());
        EXPECT_EQ(text.positionOf(start + 1).line,
                  model.lines.at(line).isEmpty() ? line + 1 : line);
        EXPECT_EQ(text.offsetOf({line, INT_MAX}), text.lineEnd(line)) << "past its end";
    }
    EXPECT_EQ(text.offsetOf(LogView::kEnd), whole.size());
    EXPECT_EQ(text.positionOf(int(whole.size()) + 9),
              (LogView::TextPos{499, int(model.lines.at(499).size())}));
}

} // namespace
