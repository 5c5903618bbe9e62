// How the log reads the terminal sequences in what a board prints: what shows, in what style, and
// what carries on to the next line.

#include "LogEscapes.h"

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
}

TEST(LogEscapes, SkipLeavesTheSameStateAsRead) {
    const std::vector<QByteArray> lines = {
        "\x1b[1;38;5;20mab", "plain", "x\x1b[7", "m\x1b]0;t", "y\x07\x1b[3m", "\x1b[0;31m",
        // A reset ends what any sequence left open.
        "\x1b[1m\x1b]0;t", "\x1b[0mz", "\x1b[4m\x1b[3", "\x1b[m", "\x1b[7m\x1b", "\x1b[0m"};
    LogEscapeState read;
    LogEscapeState skipped;
    for (const QByteArray& line : lines) {
        LogEscapes::read(line, read);
        LogEscapes::skip(line, skipped);
        EXPECT_EQ(read, skipped) << line.toStdString();
    }
}

// Whatever the bytes, reading ends and every run lies inside the line, in order.
TEST(LogEscapes, AnyBytesGiveOrderedRunsInsideTheLine) {
    std::minstd_rand random(12345); // the same bytes every run
    LogEscapeState readOn;
    LogEscapeState skippedOn;
    for (int line = 0; line < 2000; ++line) {
        QByteArray bytes;
        for (int i = 0; i < 60; ++i) {
            const char pick[] = {'\x1b', '[', ']',    ';',  ':', 'm',    '3',        '8',
                                 '5',    '2', '\x07', '\\', 'a', '\x01', char(0xc3), '?'};
            bytes.append(pick[random() % sizeof pick]);
        }
        // As coloured boards end their lines, with a reset after whatever came before.
        if (line % 3 == 0)
            bytes += line % 2 ? "\x1b[0m" : "\x1b[m?";
        LogEscapeState state;
        const LogEscapeState start = state;
        const auto runs = LogEscapes::read(bytes, state);
        qsizetype at = 0;
        QByteArray shows;
        for (const LogStyledRun& run : runs) {
            EXPECT_LE(at, run.begin);
            EXPECT_LT(run.begin, run.end);
            EXPECT_EQ(run.shown, shows.size()) << "where the run starts in what shows";
            at = run.end;
            shows += bytes.sliced(run.begin, run.end - run.begin);
        }
        EXPECT_LE(at, bytes.size());
        // The reading that only sorts shown bytes from hidden ones, as find does, agrees.
        LogEscapeState sorting = start;
        QByteArray sorted;
        LogEscapes::appendShown(bytes, sorting, sorted);
        EXPECT_EQ(sorted, shows) << bytes.toStdString();
        EXPECT_EQ(sorting.within, state.within);
        // And the one that writes in place.
        LogEscapeState writing = start;
        QByteArray written(bytes.size(), '\0');
        written.truncate(LogEscapes::writeShown(bytes, writing, written.data()) - written.data());
        EXPECT_EQ(written, shows) << bytes.toStdString();
        EXPECT_EQ(writing.within, state.within);
        // And the one that tells ESC by ESC, as find's count does: what an ESC hides runs from
        // it, and every byte after that shows up to the next ESC.
        std::vector<bool> isShown(size_t(bytes.size()), false);
        for (const LogStyledRun& run : runs)
            std::fill(isShown.begin() + run.begin, isShown.begin() + run.end, true);
        const auto firstShown = std::find(isShown.begin(), isShown.end(), true);
        const auto lastShown = std::find(isShown.rbegin(), isShown.rend(), true).base();
        const bool hiddenBetween =
            firstShown < lastShown && std::find(firstShown, lastShown, false) != lastShown;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != LogEscapes::kEscape)
                continue;
            qsizetype next = bytes.indexOf(LogEscapes::kEscape, i + 1);
            next = next < 0 ? bytes.size() : next;
            const qsizetype hidden = LogEscapes::hiddenLength(bytes.sliced(i));
            ASSERT_LE(hidden, next - i) << bytes.toStdString() << " at " << i;
            for (qsizetype j = i; j < next; ++j)
                ASSERT_EQ(isShown[size_t(j)], j >= i + hidden)
                    << bytes.toStdString() << " at " << j;
        }
        EXPECT_EQ(LogEscapes::hidesWithinShown(bytes), hiddenBetween) << bytes.toStdString();
        // And the one that follows only the state, as the store does: from a fresh state, and
        // from where the line before left it, as on lines the cap cut.
        LogEscapeState skipping = start;
        LogEscapes::skip(bytes, skipping);
        EXPECT_EQ(skipping, state) << bytes.toStdString();
        LogEscapes::read(bytes, readOn);
        LogEscapes::skip(bytes, skippedOn);
        ASSERT_EQ(skippedOn, readOn) << bytes.toStdString();
    }
}

} // namespace
