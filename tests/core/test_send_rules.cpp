// What a typed or pasted line becomes on the wire, the history Up and Down walk, the queue that
// holds what waits to be sent, and what the status bar says.

#include "LineEncoding.h"
#include "QtPrinters.h"
#include "SendHistory.h"
#include "SendQueue.h"
#include "StatusFigures.h"

#include <gtest/gtest.h>

namespace {

TEST(LineEncoding, TextInTheLocalesCharacterSetThenTheChosenLineEnd) {
    const struct {
        QString text;
        LineEnd end;
        QByteArray bytes;
    } cases[] = {
        {"led on", LineEnd::CRLF, "led on\r\n"},
        {"led on", LineEnd::LF, "led on\n"},
        {"led on", LineEnd::CR, "led on\r"},
        {"led on", LineEnd::None, "led on"},
        {"", LineEnd::CRLF, "\r\n"},
        {"", LineEnd::None, ""},
        // Every character whole, as the log decodes what the board echoes.
        {QString::fromUtf8("grüße ✓ 𝄞"), LineEnd::LF,
         "gr\xC3\xBC\xC3\x9F"
         "e \xE2\x9C\x93 \xF0\x9D\x84\x9E\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + lineEndName(c.end).toStdString());
        EXPECT_EQ(encodeLine(c.text, c.end), c.bytes);
    }
}

TEST(LineEncoding, TheDropDownOffersCrLfFirst) {
    QStringList names;
    for (int end = 0; end <= int(LineEnd::None); ++end)
        names << lineEndName(LineEnd(end));
    EXPECT_EQ(names, (QStringList{"CR+LF", "LF", "CR", "None"}));
}

TEST(LineEncoding, APasteSplitsAtEveryKindOfLineEnd) {
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a\n\r\nb", {"a", "", "b"}}, // LF then CR+LF: two line ends
        {"a\r\rb", {"a", "", "b"}},
        {"a\r", {"a"}},
        {"\r\n", {""}},
        {"\r\n\r", {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const PastedText paste(c.text);
        QStringList lines;
        for (qsizetype at = 0; !paste.atEnd(at);)
            lines << QString::fromLocal8Bit(paste.lineAt(&at));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(paste.lineCount(), c.lines.size());
        for (const LineEnd end : {LineEnd::CRLF, LineEnd::LF, LineEnd::CR}) {
            QByteArray wire;
            for (const QString& line : c.lines)
                wire += encodeLine(line, end);
            EXPECT_EQ(paste.onTheWire(end), wire) << lineEndName(end).toStdString();
        }
        EXPECT_EQ(paste.onTheWire(LineEnd::None), c.lines.join(QString()).toLocal8Bit());
    }
}

// What the field takes from a paste: one line, that leaves the field within its limit.
TEST(LineEncoding, APasteGoesIntoTheFieldOnlyAsOneLineWithinTheLimit) {
    const QString longest(kFieldTextLimit, u'x');
    const struct {
        QString text;
        qsizetype fieldLength;
        qsizetype selected;
        bool fits;
    } cases[] = {
        {"one", 0, 0, true},
        {"one\n", 0, 0, true},
        {"one\r\n", 0, 0, true},
        {"one\r", 0, 0, true},
        {"", 0, 0, true},
        {"\n", 0, 0, true},
        {"a\nb", 0, 0, false},
        {"a\n\n", 0, 0, false},
        {"a\rb", 0, 0, false},
        {"\r\r", 0, 0, false},
        {longest, 0, 0, true},
        {longest + "\r\n", 0, 0, true},
        {longest + "y", 0, 0, false},
        {longest.first(kFieldTextLimit - 10), 10, 0, true},
        {longest.first(kFieldTextLimit - 10), 11, 0, false}, // with what the field holds
        {longest.first(kFieldTextLimit - 10), 11, 1, true},  // which the paste replaces in part
        {QString(4 * 1024 * 1024, u'z'), 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString() + " of " + std::to_string(c.text.size()));
        EXPECT_EQ(pasteFitsField(c.text, c.fieldLength, c.selected), c.fits);
    }
}

TEST(SendHistory, KeepsNewestFirstWithoutEmptyLinesOrRepeatsInARow) {
    SendHistory history;
    for (const char* line : {"a", "b", "b", "", "a", "c", "c"})
        history.add(line);
    EXPECT_EQ(history.lines(), (QStringList{"c", "a", "b", "a"}));
}

TEST(SendHistory, KeepsTheNewestHundred) {
    SendHistory history;
    for (int i = 0; i < 150; ++i)
        history.add(QString::number(i));
    ASSERT_EQ(history.lines().size(), SendHistory::kKept);
    EXPECT_EQ(history.lines().first(), "149");
    EXPECT_EQ(history.lines().last(), "50");
}

// Each step: 'U' for Up, 'D' for Down, with what the field shows before it, and what the field
// shows after it ("-" when the key leaves it as it was).
TEST(SendHistory, WalksBackAndForthAndGivesTheDraftBackAfterTheNewest) {
    SendHistory history;
    for (const char* line : {"first", "second", "third"})
        history.add(line);
    const struct {
        char key;
        QString shown;
        QString after;
    } steps[] = {
        {'D', "draft", "-"},     // nothing newer than the draft
        {'U', "draft", "third"}, // the draft is kept
        {'U', "third", "second"},
        {'U', "second", "first"},
        {'U', "first", "-"}, // nothing older
        {'D', "first", "second"},
        {'D', "second edited", "third"}, // an edited old line does not end the walk
        {'D', "third", "draft"},
        {'D', "draft", "-"},
        {'U', "new draft", "third"}, // a new walk takes what is typed now
        {'D', "third", "new draft"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(1, s.key) + " on " + s.shown.toStdString());
        const std::optional<QString> got = s.key == 'U' ? history.older(s.shown) : history.newer();
        EXPECT_EQ(got.value_or("-"), s.after);
    }
}

TEST(SendHistory, SendingEndsTheWalkAndForgetsTheDraft) {
    SendHistory history;
    history.add("old");
    EXPECT_EQ(history.older("typed").value_or("-"), "old");
    history.add("old"); // sent again: kept once
    EXPECT_EQ(history.newer().value_or("-"), "-");
    EXPECT_EQ(history.older("").value_or("-"), "old");
    EXPECT_EQ(history.newer().value_or("-"), "");
}

TEST(SendHistory, NoLinesNoWalk) {
    SendHistory history;
    EXPECT_FALSE(history.older("typed"));
    EXPECT_FALSE(history.newer());
}

TEST(SendQueue, GivesBytesBackInOrderAsTheyAreTaken) {
    SendQueue queue;
    QByteArray expected;
    QByteArray out;
    // Uneven takes across many appends, so the front is cut off now and then.
    for (int i = 0; i < 2000; ++i) {
        const QByteArray line = QByteArray::number(i) + "\r\n";
        ASSERT_TRUE(queue.append(line));
        expected += line;
        const qsizetype take = std::min<qsizetype>(queue.size(), (i * 7) % 13);
        out += queue.waiting().first(take).toByteArray();
        queue.taken(take);
    }
    out += queue.waiting().toByteArray();
    queue.taken(queue.size());
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(queue.isEmpty());
}

TEST(SendQueue, RefusesWhatDoesNotFitWholeAndKeepsWhatWaits) {
    SendQueue queue;
    ASSERT_TRUE(queue.append(QByteArray(SendQueue::kLimit - 10, 'x')));
    EXPECT_TRUE(queue.fits(10));
    EXPECT_FALSE(queue.fits(11));
    EXPECT_FALSE(queue.append(QByteArray(11, 'y')));
    EXPECT_EQ(queue.size(), SendQueue::kLimit - 10);
    queue.taken(1);
    EXPECT_TRUE(queue.append(QByteArray(11, 'y')));
    EXPECT_EQ(queue.size(), SendQueue::kLimit);
    EXPECT_EQ(queue.waiting().last(11), QByteArray(11, 'y'));
    EXPECT_EQ(queue.clear(), SendQueue::kLimit);
    EXPECT_TRUE(queue.isEmpty());
}

// The worst a 1,000,000-byte paste can come to: a million empty lines, each sent as CR+LF.
TEST(SendQueue, HoldsAMillionBytePasteWithItsLineEnds) {
    EXPECT_TRUE(SendQueue().fits(2'000'000));
}

TEST(StatusFigures, SayWhatTheyAre) {
    StatusFigures figures;
    figures.port = "COM1";
    figures.device = "/dev/ttyACM0";
    figures.speed = 115200;
    figures.state = PortState::Monitoring;
    figures.received = 1234567;
    figures.sent = 56;
    StatusTexts texts = statusTexts(figures);
    EXPECT_EQ(texts.port, "COM1 /dev/ttyACM0");
    EXPECT_EQ(texts.speed, "115200 bit/s");
    EXPECT_EQ(texts.state, "Monitoring");
    EXPECT_EQ(texts.why, "");
    EXPECT_EQ(texts.traffic, "Received 1,234,567 B  Sent 56 B");
    EXPECT_EQ(texts.waiting, "");

    figures.waiting = 1000;
    figures.state = PortState::BoardAway;
    texts = statusTexts(figures);
    EXPECT_EQ(texts.state, "Board away");
    EXPECT_EQ(texts.why, "Nothing is sent until the board is back");
    EXPECT_EQ(texts.waiting, "Waiting 1,000 B");

    figures = StatusFigures{};
    texts = statusTexts(figures);
    EXPECT_EQ(texts.port, "No serial port");
    EXPECT_EQ(texts.state, "Stopped");
    EXPECT_EQ(texts.why, "Press Start to send");
}

TEST(StatusFigures, CountsAreGroupedInThrees) {
    const struct {
        qint64 count;
        const char* text;
    } cases[] = {{0, "0"},          {999, "999"},          {1000, "1,000"},
                 {12345, "12,345"}, {999999, "999,999"},   {1000000, "1,000,000"},
                 {-4321, "-4,321"}, {4194304, "4,194,304"}};
    for (const auto& c : cases)
        EXPECT_EQ(groupedCount(c.count), c.text);
}

} // namespace
