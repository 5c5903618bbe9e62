// How the log reads the terminal sequences in what a board prints: what shows, in what style, and
// what carries on to the next line.

#include "LogEscapes.h"
#include "LogFindCount.h"
#include "LogPattern.h"
#include "LogScatteredLines.h"
#include "LogShownChunks.h"
#include "LogStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

namespace {

std::string colourName(LogColour c) {
    switch (c.kind) {
    case LogColour::Kind::Default:
        return "";
    case LogColour::Kind::Indexed:
        return std::to_string(c.value);
    case LogColour::Kind::Direct:
        break;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06x", unsigned(c.value));
    return hex;
}

// A style as "fg/bg bdiur" (the attributes present), "" for the plain style.
std::string styleName(const LogStyle& s) {
    if (s.isPlain())
        return "";
    std::string name = colourName(s.foreground) + "/" + colourName(s.background);
    const char* letters = "bdiur";
    std::string flags;
    for (int bit = 0; bit < 5; ++bit)
        if (s.attributes & (1 << bit))
            flags += letters[bit];
    return flags.empty() ? name : name + " " + flags;
}

// The runs of a line as "text{style}" pieces, separated by "|".
std::string shown(const QByteArray& line, const std::vector<LogStyledRun>& runs) {
    std::string out;
    for (const LogStyledRun& run : runs) {
        if (!out.empty())
            out += "|";
        out += line.mid(run.begin, run.end - run.begin).toStdString() + "{" + styleName(run.style) +
               "}";
    }
    return out;
}

// Reads `lines` in order, each ended as the board ends a line, and returns what the last shows
// and the style it leaves.
std::string readLines(const std::vector<QByteArray>& lines, LogEscapeState* end = nullptr) {
    LogEscapeState state;
    std::string last;
    for (const QByteArray& line : lines) {
        last = shown(line, LogEscapes::read(line, state));
        state.endLine();
    }
    if (end)
        *end = state;
    return last;
}

struct Case {
    const char* name;
    std::vector<QByteArray> lines;
    std::string lastShows;
    std::string styleAfter;
};

class Sequences : public testing::TestWithParam<Case> {};

TEST_P(Sequences, ShowAndStyle) {
    const Case& c = GetParam();
    LogEscapeState end;
    EXPECT_EQ(readLines(c.lines, &end), c.lastShows);
    EXPECT_EQ(styleName(end.style), c.styleAfter);
}

QByteArray trace(const char* colour, const char* text) {
    return QByteArray("\x1b[2K\x1b[") + colour + "m" + text + "\x1b[0m";
}

const QByteArray k40Parameters = "\x1b[" + QByteArray("1;").repeated(39) + "4mx";

INSTANTIATE_TEST_SUITE_P(
    Lines, Sequences,
    testing::Values(
        Case{"plain", {"hello"}, "hello{}", ""}, Case{"empty", {""}, "", ""},
        Case{"trace_error", {trace("31", "[ERR ][main]: no sd")}, "[ERR ][main]: no sd{1/}", ""},
        Case{"trace_warn", {trace("33", "[WARN][main]: low")}, "[WARN][main]: low{3/}", ""},
        Case{"trace_info", {trace("39", "[INFO][main]: up")}, "[INFO][main]: up{}", ""},
        Case{"trace_debug", {trace("90", "[DBG ][main]: x=1")}, "[DBG ][main]: x=1{8/}", ""},
        Case{"style_carries_to_next_line", {"\x1b[31mred", "still"}, "still{1/}", "1/"},
        Case{"reset_on_a_later_line", {"\x1b[1;31mred", "more", "\x1b[mplain"}, "plain{}", ""},
        Case{"change_inside_a_word", {"\x1b[31mhel\x1b[32mlo"}, "hel{1/}|lo{2/}", "2/"},
        Case{"bright_and_background", {"\x1b[97;104mx"}, "x{15/12}", "15/12"},
        Case{"indexed_256", {"\x1b[38;5;208;48;5;17mx"}, "x{208/17}", "208/17"},
        Case{"direct",
             {"\x1b[38;2;1;2;3;48;2;255;0;128mx"},
             "x{#010203/#ff0080}",
             "#010203/#ff0080"},
        Case{"colon_forms", {"\x1b[38:2::1:2:3;48:5:99mx"}, "x{#010203/99}", "#010203/99"},
        Case{"attributes_and_their_ends",
             {"\x1b[1;2;3;4;7ma\x1b[22mb\x1b[23;24mc\x1b[27md"},
             "a{/ bdiur}|b{/ iur}|c{/ r}|d{}",
             ""},
        Case{"underline_kinds", {"\x1b[4:3ma\x1b[4:0mb"}, "a{/ u}|b{}", ""},
        Case{"defaults", {"\x1b[31;41ma\x1b[39mb\x1b[49mc"}, "a{1/1}|b{/1}|c{}", ""},
        Case{"unknown_code_changes_nothing", {"\x1b[1m", "\x1b[999;;mx"}, "x{/ b}", "/ b"},
        Case{"too_many_parameters", {k40Parameters}, "x{}", ""},
        Case{"value_overflow", {"\x1b[1m\x1b[99999999999;4mx"}, "x{/ b}", "/ b"},
        Case{"colour_out_of_range", {"\x1b[38;5;256mx\x1b[38;2;1;2mx"}, "x{}|x{}", ""},
        Case{"private_marker_not_a_rendition", {"\x1b[?25l\x1b[?1mx"}, "x{}", ""},
        Case{"other_control_sequences_hidden", {"a\x1b[2J\x1b[10;20Hb\x1b[Kc"}, "a{}|b{}|c{}", ""},
        Case{"osc_title_bel", {"\x1b]0;title\x07text"}, "text{}", ""},
        Case{"osc_52_clipboard", {"\x1b]52;c;aGVsbG8=\x1b\\x"}, "x{}", ""},
        Case{"osc_8_hyperlink", {"\x1b]8;;http://e.org\x1b\\link\x1b]8;;\x1b\\"}, "link{}", ""},
        Case{"device_control_string", {"\x1bPq#0;2;0;0;0\x1b\\x"}, "x{}", ""},
        Case{"two_byte_escapes",
             {"\x1b"
              "7a\x1b"
              "8\x1b"
              "cb"},
             "a{}|b{}",
             ""},
        Case{"charset_escape", {"\x1b(Bx"}, "x{}", ""},
        Case{"control_bytes_and_tab_show", {"a\x01\tb\x7f"}, "a\x01\tb\x7f{}", ""},
        Case{"lone_escape_shows",
             {"a\x1b\x01"
              "b"},
             "a\x1b\x01"
             "b{}",
             ""},
        Case{"escape_before_high_byte_shows", {"\x1b\xc3\xa9"}, "\x1b\xc3\xa9{}", ""},
        Case{"escape_escape_bracket", {"\x1b\x1b[31mx"}, "\x1b{}|x{1/}", "1/"},
        Case{"cut_off_at_line_end", {"ab\x1b[3", "1mx"}, "1mx{}", ""},
        Case{"escape_at_line_end", {"ab\x1b", "[31mx"}, "[31mx{}", ""},
        Case{"osc_cut_off_at_line_end", {"\x1b]0;ti", "tle\x07x"}, "tle\x07x{}", ""},
        Case{"control_byte_inside_sequence_ends_it",
             {"\x1b[3\x01"
              "1mx"},
             "\x01"
             "1mx{}",
             ""}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A line cut by the length cap carries on: a sequence open at the cut goes on being read on the
// next line instead of ending there.
TEST(LogEscapes, SequenceCutByTheCapGoesOnHidden) {
    LogEscapeState state;
    EXPECT_EQ(shown("ab\x1b[3", LogEscapes::read("ab\x1b[3", state)), "ab{}");
    EXPECT_EQ(shown("1mred", LogEscapes::read("1mred", state)), "red{1/}");

    LogEscapeState title;
    LogEscapes::read("\x1b]0;a long ti", title);
    EXPECT_EQ(shown("tle\x07x", LogEscapes::read("tle\x07x", title)), "x{}");

    LogEscapeState escape;
    LogEscapes::read("ab\x1b", escape);
    EXPECT_EQ(shown("[1mx", LogEscapes::read("[1mx", escape)), "x{/ b}");

    // An ESC that starts no sequence shows where it stands: not on the line after the cut.
    LogEscapeState lone;
    LogEscapes::read("ab\x1b", lone);
    EXPECT_EQ(shown("\x01x", LogEscapes::read("\x01x", lone)), "\x01x{}");
}

TEST(LogEscapes, FollowLeavesTheSameStateAsRead) {
    const std::vector<QByteArray> lines = {
        "\x1b[1;38;5;20mab", "plain", "x\x1b[7", "m\x1b]0;t", "y\x07\x1b[3m", "\x1b[0;31m",
        // A reset ends what any sequence left open.
        "\x1b[1m\x1b]0;t", "\x1b[0mz", "\x1b[4m\x1b[3", "\x1b[m", "\x1b[7m\x1b", "\x1b[0m"};
    LogEscapeState read;
    LogEscapeState followed;
    for (const QByteArray& line : lines) {
        LogEscapes::read(line, read);
        LogEscapes::follow(line, followed);
        EXPECT_EQ(read, followed) << line.toStdString();
    }
}

using Within = LogEscapeState::Within;

// Which bytes of a line show, and where the reading stands at its end, read a byte at a time from
// `within`: the rule written out apart from the scanner, as a terminal's state machine reads it.
struct Sorted {
    std::vector<bool> shows;
    Within within = Within::Text;
};

Sorted sortBytes(const QByteArray& bytes, Within within) {
    Sorted out{std::vector<bool>(size_t(bytes.size()), false), within};
    qsizetype escape = -1; // the ESC being read, when on this line
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar b = uchar(bytes[i]);
        Within& w = out.within;
        bool again = false; // the byte ends what was read and is read afresh
        switch (w) {
        case Within::Text:
            if (b == 0x1b) {
                escape = i;
                w = Within::Escape;
            } else {
                out.shows[size_t(i)] = true;
            }
            break;
        case Within::Escape:
            if (b == '[')
                w = Within::ControlSequence;
            else if (b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_')
                w = Within::CommandString;
            else if (b >= 0x20 && b <= 0x2f)
                w = Within::EscapeIntermediate;
            else if (b >= 0x30 && b <= 0x7e)
                w = Within::Text;
            else {
                if (escape >= 0)
                    out.shows[size_t(escape)] = true;
                w = Within::Text;
                again = true;
            }
            break;
        case Within::EscapeIntermediate:
            if (b < 0x20 || b > 0x2f) {
                w = Within::Text;
                again = b < 0x30 || b > 0x7e;
            }
            break;
        case Within::ControlSequence:
            if (b < 0x20 || b > 0x3f) {
                w = Within::Text;
                again = b < 0x40 || b > 0x7e;
            }
            break;
        case Within::CommandString:
            if (b == 0x07)
                w = Within::Text;
            else if (b == 0x1b)
                w = Within::CommandStringEscape;
            break;
        case Within::CommandStringEscape:
            if (b == '\\') {
                w = Within::Text;
            } else {
                escape = i - 1;
                w = Within::Escape;
                again = true;
            }
            break;
        }
        if (!again)
            ++i;
    }
    return out;
}

QByteArray shownBytes(const QByteArray& bytes, const std::vector<bool>& shows) {
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (shows[size_t(i)])
            out += bytes[i];
    return out;
}

// A random line of every kind of sequence, whole and cut, among text.
QByteArray randomLine(std::minstd_rand& random) {
    static const char* const pieces[] = {"text",
                                         "a",
                                         " ",
                                         "\x01",
                                         "\xc3\xa9",
                                         "\t",
                                         "\x1b[0m",
                                         "\x1b[m",
                                         "\x1b[31m",
                                         "\x1b[1;4m",
                                         "\x1b[38;5;208m",
                                         "\x1b[48:2::1:2:3m",
                                         "\x1b[2K",
                                         "\x1b[10;20H",
                                         "\x1b[?25l",
                                         "\x1b]0;title\x07",
                                         "\x1b]8;;http://e.org\x1b\\",
                                         "\x1bPq#0\x1b\\",
                                         "\x1b"
                                         "7",
                                         "\x1b(B",
                                         "\x1b",
                                         "\x1b[",
                                         "\x1b[3",
                                         "\x1b]0;t",
                                         "\x1b\x1b",
                                         "\x1b\x01",
                                         "[",
                                         "m",
                                         ";",
                                         "\x07",
                                         "\\",
                                         "\x1b[3\x01",
                                         "\x1b]x\x1b"
                                         "a",
                                         "\x1b(\x01"};
    QByteArray line;
    const int n = int(random() % 9);
    for (int i = 0; i < n; ++i)
        line += pieces[random() % (sizeof pieces / sizeof *pieces)];
    // As coloured boards end their lines, with a reset after whatever came before.
    if (random() % 3 == 0)
        line += random() % 2 ? "\x1b[0m" : "\x1b[m?";
    return line;
}

// One line as every reader of sequences reads it, against the byte-at-a-time rule.
void expectEveryReadingAgrees(const QByteArray& bytes, LogEscapeState& state) {
    SCOPED_TRACE(testing::PrintToString(bytes.toStdString()));
    const LogEscapeState start = state;
    const Sorted sorted = sortBytes(bytes, start.within);
    const QByteArray shows = shownBytes(bytes, sorted.shows);

    // Painting and the text of a line: its runs, in order and inside the line.
    const std::vector<LogStyledRun> runs = LogEscapes::read(bytes, state);
    qsizetype at = 0;
    QByteArray read;
    for (const LogStyledRun& run : runs) {
        EXPECT_LE(at, run.begin);
        EXPECT_LT(run.begin, run.end);
        EXPECT_EQ(run.shown, read.size()) << "where the run starts in what shows";
        at = run.end;
        read += bytes.sliced(run.begin, run.end - run.begin);
    }
    EXPECT_LE(at, bytes.size());
    EXPECT_EQ(read, shows);
    EXPECT_EQ(state.within, sorted.within);

    // Storing: the state it leaves, and where what shows lies.
    LogEscapeState following = start;
    const LogLineShows extent = LogEscapes::follow(bytes, following);
    EXPECT_EQ(following, state);
    const auto first = std::find(sorted.shows.begin(), sorted.shows.end(), true);
    const auto last = std::find(sorted.shows.rbegin(), sorted.shows.rend(), true).base();
    const bool apart = first < last && std::find(first, last, false) != last;
    EXPECT_EQ(extent.apart, apart);
    EXPECT_EQ(extent.hides, shows.size() != bytes.size());
    if (!apart) {
        EXPECT_EQ(extent.stretchOf(bytes).toByteArray(), shows);
    }
    // Following the style over lines not read otherwise, as the store does.
    LogEscapeState skipping = start;
    LogEscapes::skip(bytes, skipping);
    EXPECT_EQ(skipping, state);
    // Measuring: the same extent, the style left as it was.
    LogEscapeState measuring = start;
    const LogLineShows measured = LogEscapes::extent(bytes, measuring);
    EXPECT_EQ(measured.first, extent.first);
    EXPECT_EQ(measured.end, extent.end);
    EXPECT_EQ(measured.apart, extent.apart);
    EXPECT_EQ(measured.hides, extent.hides);
    EXPECT_EQ(measuring.within, sorted.within);
    EXPECT_EQ(measuring.style, start.style);

    // Find's copies and its scattered lines.
    LogEscapeState writing = start;
    QByteArray written(bytes.size(), '\0');
    written.truncate(LogEscapes::writeShown(bytes, writing, written.data()) - written.data());
    EXPECT_EQ(written, shows);
    EXPECT_EQ(writing.within, sorted.within);
    EXPECT_EQ(writing.style, start.style) << "the style is left as it was";

    // Find's count, ESC by ESC on a line read from outside any sequence.
    if (start.within != Within::Text)
        return;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != LogEscapes::kEscape)
            continue;
        qsizetype next = bytes.indexOf(LogEscapes::kEscape, i + 1);
        next = next < 0 ? bytes.size() : next;
        const LogSequence sequence = LogEscapes::sequenceAt(bytes, i);
        const bool escapeShows = sequence.effect == LogSequence::Effect::Shows;
        if (escapeShows) {
            EXPECT_EQ(sequence.end, i + 1);
        }
        for (qsizetype j = i; j < next; ++j)
            ASSERT_EQ(sorted.shows[size_t(j)], escapeShows || j >= sequence.end) << "at " << j;
    }
}

// Every reader of a line's sequences shows the same bytes, in the same styles, and leaves the
// same state: over random lines of every kind of sequence, read from a fresh state and from where
// the line before left it, as on lines the cap cut.
TEST(LogEscapes, EveryReadingOfAnyBytesAgrees) {
    std::minstd_rand random(12345); // the same bytes every run
    LogEscapeState carried;
    for (int line = 0; line < 4000; ++line) {
        const QByteArray bytes = randomLine(random);
        LogEscapeState fresh;
        expectEveryReadingAgrees(bytes, fresh);
        expectEveryReadingAgrees(bytes, carried);
        if (random() % 2)
            carried.endLine();
    }
}

// Whatever the bytes, reading ends and every run lies inside the line, in order.
TEST(LogEscapes, AnyBytesGiveOrderedRunsInsideTheLine) {
    std::minstd_rand random(12345); // the same bytes every run
    LogEscapeState readOn;
    for (int line = 0; line < 2000; ++line) {
        QByteArray bytes;
        for (int i = 0; i < 60; ++i) {
            const char pick[] = {'\x1b', '[', ']',    ';',  ':', 'm',    '3',        '8',
                                 '5',    '2', '\x07', '\\', 'a', '\x01', char(0xc3), '?'};
            bytes.append(pick[random() % sizeof pick]);
        }
        if (line % 3 == 0)
            bytes += line % 2 ? "\x1b[0m" : "\x1b[m?";
        LogEscapeState fresh;
        expectEveryReadingAgrees(bytes, fresh);
        expectEveryReadingAgrees(bytes, readOn);
    }
}

// What a line of the store shows, by the byte-at-a-time rule, with the marks it was given.
struct Expected {
    QByteArray shows;
    LogEscapeState start; // the style and open sequence where it starts
    bool startsWithin = false;
    bool apart = false; // the board's line hides bytes between two it shows
};

QByteArray traceLine(std::minstd_rand& random) {
    static const char* const colours[] = {"31", "33", "39", "90"};
    return "\x1b[2K\x1b[" + QByteArray(colours[random() % 4]) + "m[INFO] text " +
           QByteArray::number(int(random() % 1000)) + "\x1b[0m";
}

// A style changed inside a word, which find reads whole to find the word.
QByteArray splitWordLine(std::minstd_rand& random) {
    return "\x1b[2K\x1b[33m[WARN] te\x1b[1mxt " + QByteArray::number(int(random() % 1000)) +
           "\x1b[0m";
}

// A log of trace lines and random ones, some cut by the cap, some the program's own, some
// starting the style afresh; a growing line replaced now and then after find has read it.
TEST(LogEscapes, TheStoreAndFindReadAsTheRuleDoes) {
    std::minstd_rand random(777);
    LogStore store;
    LogShownChunks chunks(store);
    const LogScatteredLines scattered(store);
    const LogFindCount counter(store, chunks, scattered);
    const LogPattern patterns[] = {LogPattern(QStringLiteral("text"), true),
                                   LogPattern(QStringLiteral("a"), true),
                                   LogPattern(QStringLiteral("aa"), true)};
    std::vector<Expected> expected;
    Within within = Within::Text;
    LogEscapeState style;
    const auto add = [&](bool growing) {
        // After a line the cap cut within a sequence, one that the sequence may hide bytes of.
        const bool cut = within != Within::Text;
        const QByteArray bytes = growing || random() % 30 == 0 ? splitWordLine(random)
                                 : cut || random() % 10 == 0   ? randomLine(random)
                                                               : traceLine(random);
        const bool arrived = random() % 17 != 0;
        const quint8 marks = quint8((random() % 5 == 0 ? LogStore::CutByCap : 0) |
                                    (random() % 23 == 0 ? LogStore::StyleAnew : 0) |
                                    (arrived && random() % 19 == 0 ? LogStore::Own : 0));
        store.append(bytes, arrived ? 1000 : LogStore::kNoArrival);
        for (const LogStore::Mark mark : {LogStore::CutByCap, LogStore::StyleAnew, LogStore::Own})
            if (marks & mark)
                store.markLast(mark);
        Expected line{bytes, style, within != Within::Text, false};
        if (arrived && !(marks & LogStore::Own)) {
            const Sorted sorted = sortBytes(bytes, within);
            line.shows = shownBytes(bytes, sorted.shows);
            const auto first = std::find(sorted.shows.begin(), sorted.shows.end(), true);
            const auto last = std::find(sorted.shows.rbegin(), sorted.shows.rend(), true).base();
            line.apart = first < last && std::find(first, last, false) != last;
            within = marks & LogStore::CutByCap ? sorted.within : Within::Text;
            LogEscapes::read(bytes, style);
            if (!(marks & LogStore::CutByCap))
                style.endLine();
        }
        if (marks & LogStore::StyleAnew) {
            within = Within::Text;
            style = LogEscapeState();
        }
        expected.push_back(line);
    };
    const auto countAll = [&](const LogPattern& pattern) {
        // In runs of lines short enough that some have few lines to read whole and some many.
        constexpr int kRun = 40;
        qint64 n = 0;
        for (int c = 0; c < store.chunkCount(); ++c) {
            const int end = store.chunkFirstLine(c) + store.chunkLines(c);
            for (int first = store.chunkFirstLine(c); first < end; first += kRun)
                n += counter.count(pattern, c, first, qMin(first + kRun, end));
        }
        return n;
    };
    const auto expectedCount = [&](const LogPattern& pattern) {
        qint64 n = 0;
        for (const Expected& line : expected)
            pattern.scanLine(line.shows, [&n](qsizetype, qsizetype) { ++n; });
        return n;
    };
    for (int i = 0; i < 9000; ++i) {
        add(false);
        if (i % 250 == 249) {
            // Find reads the lines so far; the last is then replaced, as a growing line is.
            for (const LogPattern& pattern : patterns)
                ASSERT_EQ(countAll(pattern), expectedCount(pattern)) << "at line " << i;
            store.removeLast();
            within = expected.back().startsWithin ? expected.back().start.within : Within::Text;
            style = expected.back().start;
            expected.pop_back();
            add(true);
        }
    }
    for (const LogPattern& pattern : patterns)
        EXPECT_EQ(countAll(pattern), expectedCount(pattern));

    // Measuring: each line once, in order, as it shows.
    int index = 0;
    store.readLines(0, [&](const LogStore::ReadLine& line) {
        ASSERT_EQ(line.index, index);
        const Expected& e = expected[size_t(index++)];
        ASSERT_EQ(line.shown.toByteArray(), e.shows) << "line " << line.index;
        ASSERT_EQ(line.startsWithin, e.startsWithin) << "line " << line.index;
        if (line.arrived && !(line.marks & LogStore::Own)) {
            ASSERT_EQ(line.shows.apart, e.apart) << "line " << line.index;
        }
    });
    ASSERT_EQ(index, int(expected.size()));
    // Painting, copies and the screen reader's text: the line's runs in their styles.
    for (int i = 0; i < store.count(); ++i) {
        const Expected& e = expected[size_t(i)];
        ASSERT_EQ(store.styleAt(i), e.start) << "line " << i;
        const LogShownText text = store.shownText(i, LogTextMode::Styled);
        ASSERT_EQ(text.bytes().toByteArray(), e.shows) << "line " << i;
        if (!store.isReceived(i))
            continue;
        LogEscapeState start = e.start;
        const std::vector<LogStyledRun> runs = LogEscapes::read(store.bytes(i), start);
        ASSERT_EQ(text.runs().size(), runs.size()) << "line " << i;
        for (size_t r = 0; r < runs.size(); ++r)
            ASSERT_EQ(text.runs()[r].style, runs[r].style) << "line " << i;
    }
    // Find's copies of the segments without their hidden bytes.
    QByteArray text;
    std::vector<quint32> ends;
    for (int c = 0; c < store.chunkCount(); ++c) {
        store.shownChunk(c, text, ends);
        quint32 at = 0;
        for (int k = 0; k < store.chunkLines(c); ++k) {
            const int line = store.chunkFirstLine(c) + k;
            ASSERT_EQ(text.mid(at, ends[size_t(k)] - at), expected[size_t(line)].shows)
                << "line " << line;
            at = ends[size_t(k)];
        }
    }
}

} // namespace
