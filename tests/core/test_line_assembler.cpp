// The receive line assembler: how received bytes become log lines under each line ending.

#include "FakeLog.h"
#include "LineAssembler.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

void feed(LineAssembler& assembler, const QByteArray& bytes, LineMode mode) {
    for (char b : bytes)
        assembler.Receive(quint8(b), mode);
    assembler.flush();
}

struct Case {
    const char* name;
    LineMode mode;
    QByteArray bytes;
    QStringList lines;
};

class LineEndings : public testing::TestWithParam<Case> {};

TEST_P(LineEndings, GiveTheseLines) {
    const Case& c = GetParam();
    FakeLog log;
    LineAssembler assembler(log);
    feed(assembler, c.bytes, c.mode);
    EXPECT_EQ(log.texts(), c.lines) << c.name;
}

const QByteArray kABCRLFcd("ab\r\ncd");

// Each mode with the line end a board sends in it.
const struct ModeEnd {
    LineMode mode;
    QByteArray end;
} kModeEnds[] = {{LineMode::LF, "\n"}, {LineMode::CR, "\r"}, {LineMode::CRLF, "\r\n"}};

INSTANTIATE_TEST_SUITE_P(
    Modes, LineEndings,
    testing::Values(
        Case{"lf_drops_cr", LineMode::LF, kABCRLFcd, {"ab", "cd"}},
        Case{"cr_drops_lf", LineMode::CR, kABCRLFcd, {"ab", "cd"}},
        Case{"crlf_lone_lf_dropped", LineMode::CRLF, QByteArray("ab\ncd\r\n"), {"abcd"}},
        Case{"crlf_second_lf_is_empty_line", LineMode::CRLF, QByteArray("ab\r\n\n"), {"ab", ""}},
        Case{"crlf_lone_cr_dropped", LineMode::CRLF, QByteArray("a\rb\r\n"), {"ab"}},
        Case{"lf_lone_lf_is_empty_line", LineMode::LF, QByteArray("\n"), {""}},
        Case{"cr_two_empty_lines", LineMode::CR, QByteArray("\r\r"), {"", ""}},
        Case{"zero_bytes_never_shown", LineMode::LF, QByteArray("a\0b\0\n", 5), {"ab"}},
        Case{"pending_line_shown", LineMode::LF, QByteArray("x\ny"), {"x", "y"}},
        Case{"high_bytes_kept",
             LineMode::LF,
             QByteArray("\xC3\xA9\n"),
             {QString::fromLatin1("\xC3\xA9")}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(LineAssembler, RoadOfReceivedTextShowsOkOnce) {
    FakeLog log;
    log.addLine(QByteArray()); // the window's first, empty line
    LineAssembler assembler(log);
    feed(assembler, QByteArray("ok\r\n"), LineMode::CRLF);
    EXPECT_EQ(log.texts(), (QStringList{"", "ok"}));
    EXPECT_EQ(assembler.FPs, 0);
    EXPECT_EQ(assembler.FPe, 0);
    EXPECT_EQ(assembler.LastCode, '\r');
    feed(assembler, QByteArray("n"), LineMode::CRLF);
    EXPECT_EQ(log.texts(), (QStringList{"", "ok", "n"}));
}

TEST(LineAssembler, LineGrowsInPlaceAcrossFlushes) {
    FakeLog log;
    LineAssembler assembler(log);
    for (char b : QByteArray("abc")) {
        assembler.Receive(quint8(b), LineMode::LF);
        assembler.flush();
    }
    EXPECT_EQ(log.texts(), QStringList{"abc"});
    EXPECT_EQ(assembler.FPs, 3);
    EXPECT_EQ(assembler.FPe, 3);
    EXPECT_EQ(assembler.RecvBuf[3], '\0');
}

TEST(LineAssembler, LongLineSplitsAt1023Bytes) {
    FakeLog log;
    LineAssembler assembler(log);
    feed(assembler, QByteArray(1023, 'x'), LineMode::LF);
    ASSERT_EQ(log.lineCount(), 1);
    EXPECT_EQ(log.lines[0].size(), 1023);
    EXPECT_EQ(assembler.FPe, 0);
    feed(assembler, QByteArray("y"), LineMode::LF);
    EXPECT_EQ(log.texts().last(), "y");
    EXPECT_EQ(log.lineCount(), 2);
}

// The line end that follows a line the cap ended is that line's own: it adds no empty line. A
// line end after it is an empty line the board sent, as ever.
TEST(LineAssembler, CapEndedLineTakesItsOwnLineEnd) {
    const struct {
        int bytes;
        int ends; // line ends after the bytes
        QList<int> lineLengths;
    } cases[] = {
        {1022, 1, {1022}},       {1023, 1, {1023}},    {1024, 1, {1023, 1}},
        {2046, 1, {1023, 1023}}, {1023, 2, {1023, 0}}, {2046, 2, {1023, 1023, 0}},
    };
    for (const auto& m : kModeEnds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << int(m.mode) << ", " << c.bytes
                                            << " bytes, " << c.ends << " line ends");
            FakeLog log;
            LineAssembler assembler(log);
            feed(assembler, QByteArray(c.bytes, 'x') + m.end.repeated(c.ends) + "z" + m.end,
                 m.mode);
            QList<QByteArray> expected;
            for (int length : c.lineLengths)
                expected.append(QByteArray(length, 'x'));
            expected.append("z");
            EXPECT_EQ(log.lines, expected);
            // The log is told of each line the cap ended, as it ends, and of no other.
            QList<int> cut;
            for (int k = 0; k < c.lineLengths.size(); ++k)
                if (c.lineLengths[k] == LineAssembler::kMaxLine)
                    cut.append(k);
            EXPECT_EQ(log.cutLines, cut);
        }
    }
}

TEST(LineAssembler, CapEndedLineAndWhatComesBetween) {
    const QByteArray full(LineAssembler::kMaxLine, 'x');
    const QByteArray status("Connected mbed  ");

    // LF mode drops the CR of a CR LF, so the LF still ends nothing.
    FakeLog crlf;
    LineAssembler a(crlf);
    feed(a, full + "\r\n", LineMode::LF);
    EXPECT_EQ(crlf.lines, QList<QByteArray>{full});

    // A status line between changes nothing the board sent.
    FakeLog between;
    LineAssembler b(between);
    feed(b, full, LineMode::LF);
    between.addLine(status);
    b.lineNoLongerLast();
    feed(b, "\n", LineMode::LF);
    EXPECT_EQ(between.lines, (QList<QByteArray>{full, status}));

    // Stop ends the line twice as ever, and a line end after it is an empty line again.
    FakeLog stopped;
    LineAssembler c(stopped);
    feed(c, full, LineMode::LF);
    stopped.addLine("Close Com Port");
    c.lineNoLongerLast();
    c.AddMemo(true);
    c.AddMemo(true);
    feed(c, "\n", LineMode::LF);
    EXPECT_EQ(stopped.lines, (QList<QByteArray>{full, "Close Com Port", "", "", ""}));
}

// Sets LC_CTYPE for one test and puts the old one back.
class CharacterSet {
public:
    explicit CharacterSet(const char* name) : old_(std::setlocale(LC_CTYPE, nullptr)) {
        available_ = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    ~CharacterSet() { std::setlocale(LC_CTYPE, old_.c_str()); }
    bool available() const { return available_; }

private:
    std::string old_;
    bool available_ = false;
};

// A character across the 1023-byte cap starts the next line whole, in the view and in a copy;
// in a single-byte set every byte is a character and the cut stays at 1023.
TEST(LineAssembler, FullLineEndsOnACharacterBoundary) {
    const struct {
        const char* name;
        const char* characterSet;
        int before; // ASCII bytes before the character
        QByteArray character;
        int firstLineBytes;
    } cases[] = {
        {"two bytes across", "C.UTF-8", 1022, "\xC3\xA9", 1022},
        {"two bytes that fit", "C.UTF-8", 1021, "\xC3\xA9", 1023},
        {"three bytes, one left", "C.UTF-8", 1022, "\xE2\x82\xAC", 1022},
        {"three bytes, two in", "C.UTF-8", 1021, "\xE2\x82\xAC", 1021},
        {"four bytes, three in", "C.UTF-8", 1020, "\xF0\x9F\x98\x80", 1020},
        {"four bytes, one in", "C.UTF-8", 1022, "\xF0\x9F\x98\x80", 1022},
        {"single-byte set", "C", 1022, "\xC3\xA9", 1023},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterSet set(c.characterSet);
        ASSERT_TRUE(set.available()) << c.characterSet;
        FakeLog log;
        LineAssembler assembler(log);
        feed(assembler, QByteArray(c.before, 'a') + c.character + "z\n", LineMode::LF);
        ASSERT_EQ(log.lineCount(), 2);
        EXPECT_EQ(log.lines[0].size(), c.firstLineBytes);
        EXPECT_EQ(log.lines[0] + log.lines[1], QByteArray(c.before, 'a') + c.character + "z");
        if (std::string(c.characterSet) != "C") {
            for (const QByteArray& line : log.lines)
                EXPECT_FALSE(QString::fromUtf8(line).contains(QChar::ReplacementCharacter));
        }
    }
}

// The carried bytes of a character across the cap start the next line, which the line end ends.
TEST(LineAssembler, CarriedCharacterIsEndedByTheLineEnd) {
    CharacterSet set("C.UTF-8");
    ASSERT_TRUE(set.available());
    const QByteArray before(LineAssembler::kMaxLine - 1, 'a');
    const QByteArray character("\xC3\xA9");
    for (const auto& m : kModeEnds) {
        SCOPED_TRACE(int(m.mode));
        FakeLog log;
        LineAssembler assembler(log);
        feed(assembler, before + character + m.end + "z" + m.end, m.mode);
        EXPECT_EQ(log.lines, (QList<QByteArray>{before, character, "z"}));
    }
}

TEST(LineAssembler, EndingTheLineTwiceAsStopDoes) {
    // No line pending: two empty lines. A partly shown line: it stays as shown, plus one empty.
    FakeLog idle;
    LineAssembler a(idle);
    a.AddMemo(true);
    a.AddMemo(true);
    EXPECT_EQ(idle.texts(), (QStringList{"", ""}));

    FakeLog pending;
    LineAssembler b(pending);
    feed(b, QByteArray("par"), LineMode::LF);
    pending.addLine("Close Com Port");
    b.lineNoLongerLast();
    b.AddMemo(true);
    b.AddMemo(true);
    EXPECT_EQ(pending.texts(), (QStringList{"par", "Close Com Port", ""}));
}

TEST(LineAssembler, ReplacesOnlyTheLineItAdded) {
    // A status line added while a received line is partly shown stays; the line goes on below it.
    FakeLog log;
    LineAssembler assembler(log);
    feed(assembler, QByteArray("ab"), LineMode::LF);
    log.addLine("Connected mbed  ");
    assembler.lineNoLongerLast();
    feed(assembler, QByteArray("c"), LineMode::LF);
    EXPECT_EQ(log.texts(), (QStringList{"ab", "Connected mbed  ", "abc"}));
    feed(assembler, QByteArray("d\n"), LineMode::LF);
    EXPECT_EQ(log.texts(), (QStringList{"ab", "Connected mbed  ", "abcd"}))
        << "the new copy is the assembler's own again and grows in place";
}

TEST(LineAssembler, ClearedLogGetsTheWholeLineSoFar) {
    FakeLog log;
    LineAssembler assembler(log);
    feed(assembler, QByteArray("ab"), LineMode::LF);
    log.lines.clear();
    assembler.lineNoLongerLast();
    feed(assembler, QByteArray("c"), LineMode::LF);
    EXPECT_EQ(log.texts(), QStringList{"abc"});
    feed(assembler, QByteArray("d"), LineMode::LF);
    EXPECT_EQ(log.texts(), QStringList{"abcd"});
}

TEST(LineAssembler, AnEndedLineIsNeverReplaced) {
    // Lines the assembler ended stay as they are, whoever adds lines after them.
    FakeLog log;
    LineAssembler assembler(log);
    feed(assembler, QByteArray("ab\n"), LineMode::LF);
    feed(assembler, QByteArray("c"), LineMode::LF);
    EXPECT_EQ(log.texts(), (QStringList{"ab", "c"}));
    feed(assembler, QByteArray("\n\n"), LineMode::LF);
    feed(assembler, QByteArray("e"), LineMode::LF);
    EXPECT_EQ(log.texts(), (QStringList{"ab", "c", "", "e"}));
}

TEST(LineAssembler, ModeChangeAppliesFromTheNextByte) {
    // "CR" chosen while a line is pending: the LF is dropped and the next CR ends the line.
    FakeLog log;
    LineAssembler assembler(log);
    feed(assembler, QByteArray("ab"), LineMode::LF);
    feed(assembler, QByteArray("\ncd\r"), LineMode::CR);
    EXPECT_EQ(log.texts(), QStringList{"abcd"});
}

// The board goes while a line arrives: that line ends where it stands, once, and what the board
// sends after its return starts a line of its own, stamped with its own arrival. The window adds
// its status line between, as the presence watch does.
TEST(LineAssembler, TheBoardGoingEndsTheArrivingLineOnce) {
    constexpr qint64 kNone = LogLines::kNotReceived;
    const QByteArray full(LineAssembler::kMaxLine, 'x');
    const QByteArray gone("DisConnected mbed  ");
    const struct {
        const char* name;
        LineMode mode;
        QByteArray before; // arrives at time 1
        QByteArray after;  // arrives at time 2, after the return
        QList<QByteArray> lines;
        QList<qint64> arrivals;
    } cases[] = {
        {"half line",
         LineMode::LF,
         "partial",
         "first after\n",
         {"partial", gone, "first after"},
         {1, kNone, 2}},
        {"half line, cr",
         LineMode::CR,
         "partial",
         "first after\r",
         {"partial", gone, "first after"},
         {1, kNone, 2}},
        {"half line, crlf",
         LineMode::CRLF,
         "partial",
         "first after\r\n",
         {"partial", gone, "first after"},
         {1, kNone, 2}},
        {"nothing pending adds no empty line",
         LineMode::LF,
         "done\n",
         "next\n",
         {"done", gone, "next"},
         {1, kNone, 2}},
        {"a cr before the going pairs with no lf after it",
         LineMode::CRLF,
         "done\r\n\r",
         "\nnext\r\n",
         {"done", gone, "next"},
         {1, kNone, 2}},
        {"a line the cap ended: a line end after the return is an empty line",
         LineMode::LF,
         full,
         "\nnext\n",
         {full, gone, "", "next"},
         {1, kNone, 2, 2}},
        {"an empty line sent after the return",
         LineMode::LF,
         "partial",
         "\n",
         {"partial", gone, ""},
         {1, kNone, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLog log;
        LineAssembler assembler(log);
        assembler.setArrivalTime(1);
        feed(assembler, c.before, c.mode);
        assembler.endArrivingLine();
        assembler.endArrivingLine();
        log.addLine(gone);
        assembler.lineNoLongerLast();
        assembler.setArrivalTime(2);
        feed(assembler, c.after, c.mode);
        EXPECT_EQ(log.lines, c.lines);
        EXPECT_EQ(log.arrivals, c.arrivals);
        EXPECT_EQ(assembler.FPe, 0);
    }
}

// Each received line is stamped with the arrival of its first byte: of its text, or of its end
// when it is empty. A byte dropped after the line end before (CR mode's LF) stamps nothing, and
// lines nobody received (Stop's) carry no time.
TEST(LineAssembler, StampsEachLineWithItsFirstByte) {
    constexpr qint64 kNone = LogLines::kNotReceived;
    const QByteArray full(LineAssembler::kMaxLine - 1, 'x');
    const struct {
        const char* name;
        LineMode mode;
        QList<QByteArray> reads; // read k arrives at time 100 + k
        QList<qint64> arrivals;
    } cases[] = {
        {"split over reads", LineMode::LF, {"ab", "c\nd", "\n"}, {100, 101}},
        {"dropped lf stamps nothing", LineMode::CR, {"ab\r", "\n", "cd\r"}, {100, 102}},
        {"empty line by its end", LineMode::LF, {"a\n", "\n"}, {100, 101}},
        {"crlf empty line by its cr", LineMode::CRLF, {"a\r", "\n\r", "\nb\r\n"}, {100, 101, 102}},
        {"full line, then the rest of its character",
         LineMode::LF,
         {full + "\xc3", "\xa9\n"},
         {100, 100}},
        {"line end of a line the cap ended stamps nothing",
         LineMode::CRLF,
         {full + "x", "\r", "\nb\r\n"},
         {100, 102}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLog log;
        LineAssembler assembler(log);
        for (int k = 0; k < c.reads.size(); ++k) {
            assembler.setArrivalTime(100 + k);
            feed(assembler, c.reads[k], c.mode);
        }
        EXPECT_EQ(log.arrivals, c.arrivals);
    }
    FakeLog log;
    LineAssembler assembler(log);
    assembler.setArrivalTime(7);
    feed(assembler, "pending", LineMode::LF);
    assembler.AddMemo(true); // Stop, as the window does it
    assembler.AddMemo(true);
    EXPECT_EQ(log.arrivals, (QList<qint64>{7, kNone}));
}

} // namespace
