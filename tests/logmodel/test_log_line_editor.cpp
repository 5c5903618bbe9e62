// How the line a board is still writing follows the board's line editing: byte sequences as
// boards' shells send them, against the line as it shows and the cursor.

#include "LogEscapes.h"
#include "LogLineEditor.h"

#include <QList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What shells print. Zephyr's prompt in its colour, reset after it; MicroPython's plain one;
// mbed's command line library redraws its whole line at every key: CR, erase the line, the prompt,
// the text and a space, and the cursor moved back onto it.
const QByteArray kZephyr = "\x1b[1;32muart:~$ \x1b[0m";
const QByteArray kPython = ">>> ";

QByteArray mbedRedraw(const QByteArray& text, int cursor) {
    return "\r\x1b[2K/>" + text + " \x1b[" + QByteArray::number(text.size() - cursor + 1) + "D";
}

QByteArray mbedTyping(const QByteArray& text) {
    QByteArray typed;
    for (qsizetype i = 1; i <= text.size(); ++i)
        typed += mbedRedraw(text.first(i), int(i));
    return typed;
}

struct Case {
    const char* name;
    QByteArray received;
    QByteArray shows;
    int cursor;
};

std::string printable(QByteArrayView bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto b = uchar(c);
        if (b == 0x1b)
            out += "\\e";
        else if (b < 0x20 || b >= 0x7f)
            out += "\\x" + QByteArray::number(b, 16).rightJustified(2, '0').toStdString();
        else
            out += c;
    }
    return out;
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Editing : public testing::TestWithParam<Case> {};

TEST_P(Editing, ShowsTheLineAndCursorAsATerminalLeavesThem) {
    const Case& c = GetParam();
    LogLineEditor editor;
    EXPECT_EQ(editor.receive(c.received), c.received.size());
    EXPECT_EQ(printable(editor.shown()), printable(c.shows));
    EXPECT_EQ(editor.cursor(), c.cursor);
    EXPECT_FALSE(editor.full());
}

// The bytes of a line come in reads of any size, a sequence or a character cut anywhere, and the
// line is shown after each read: what it shows at the end does not depend on where they were cut.
TEST_P(Editing, ShowsTheSameWhenTheBytesComeOneAtATime) {
    const Case& c = GetParam();
    LogLineEditor editor;
    for (const char b : c.received) {
        ASSERT_EQ(editor.receive(QByteArrayView(&b, 1)), 1);
        editor.shown();
    }
    EXPECT_EQ(printable(editor.shown()), printable(c.shows));
    EXPECT_EQ(editor.cursor(), c.cursor);
}

TEST_P(Editing, ShowsTheSameWhenCutInTwoAnywhere) {
    const Case& c = GetParam();
    for (qsizetype cut = 1; cut < c.received.size(); ++cut) {
        LogLineEditor editor;
        editor.receive(c.received.first(cut));
        editor.shown();
        editor.receive(c.received.sliced(cut));
        ASSERT_EQ(printable(editor.shown()), printable(c.shows)) << "cut at " << cut;
        ASSERT_EQ(editor.cursor(), c.cursor) << "cut at " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shells, Editing,
    testing::Values(
        // Zephyr's shell: each key echoed; backspace as a move left and erase to the end; Tab
        // completing a command; Up walking history, the old command erased from the prompt on.
        Case{"zephyr_echo", kZephyr + "l" + "s", kZephyr + "ls", 10},
        Case{"zephyr_backspace", kZephyr + "lx" + "\x1b[1D\x1b[J" + "s", kZephyr + "ls", 10},
        Case{"zephyr_backspace_all_then_type",
             kZephyr + "ab" + "\x1b[1D\x1b[J" + "\x1b[1D\x1b[J" + "c", kZephyr + "c", 9},
        Case{"zephyr_tab_completion", kZephyr + "he" + "lp ", kZephyr + "help ", 13},
        Case{"zephyr_history_up", kZephyr + "ls" + "\x1b[2D\x1b[J" + "kernel threads",
             kZephyr + "kernel threads", 22},
        Case{"zephyr_insert_mid_line", kZephyr + "ls" + "\x1b[1D" + "xs\x1b[1D", kZephyr + "lxs",
             10},
        // A trace line while the prompt waits: the line erased from its start, the trace in its
        // colour (the line then ends), the prompt's own reset kept before it.
        Case{"zephyr_trace_wipes_prompt",
             kZephyr + "ls" + "\x1b[10D\x1b[J" + "\x1b[1;31m<err> main: tick\x1b[0m",
             "\x1b[0m\x1b[1;31m<err> main: tick\x1b[0m", 16},
        Case{"trace_wipes_prompt_with_cr_and_erase",
             kPython + "pri" + "\r\x1b[K" + "[00:00:01.000] <inf> main: tick",
             "[00:00:01.000] <inf> main: tick", 31},
        // MicroPython's REPL: backspace as BS and erase to the end; a two-byte character is one;
        // Up moves back over the line (BS for up to four, a move left beyond) and erases it.
        Case{"python_backspace", kPython + "prx" + "\b\x1b[K", kPython + "pr", 6},
        Case{"python_backspace_two_byte", kPython + "a\xc3\xa9" + "\b\x1b[K", kPython + "a", 5},
        Case{"python_backspace_three_byte", kPython + "\xe2\x82\xac" + "1" + "\b\b\x1b[K" + "$",
             kPython + "$", 5},
        Case{"python_history_up", kPython + "print(1)" + "\x1b[8D\x1b[K" + "x = 2",
             kPython + "x = 2", 9},
        Case{"python_history_up_short", kPython + "ab" + "\b\b\x1b[K" + "help()",
             kPython + "help()", 10},
        Case{"python_tab_completion", kPython + "imp" + "ort ", kPython + "import ", 11},
        Case{"python_insert_mid_line", kPython + "ab" + "\b" + "Xb\b", kPython + "aXb", 6},
        // mbed's command line library.
        Case{"mbed_typing", mbedTyping("help"), "/>help ", 6},
        Case{"mbed_cursor_left_and_insert",
             mbedTyping("help") + mbedRedraw("help", 2) + mbedRedraw("heXlp", 3), "/>heXlp ", 5},
        Case{"mbed_trace_wipes_prompt", mbedTyping("he") + "\r\x1b[2K" + "[INFO][main]: up",
             "[INFO][main]: up", 16},
        // The sequences one by one.
        Case{"cr_overwrites", "hello\rHi", "Hillo", 2},
        Case{"backspace_stops_at_the_start", "\b\bab\b\b\bX", "Xb", 1},
        Case{"bell_does_nothing",
             "a\x07"
             "b",
             "ab", 2},
        Case{"bell_in_an_edited_line_does_nothing",
             "a\rb\x07"
             "c",
             "bc", 2},
        Case{"cursor_past_the_end", "ab\x1b[5C", "ab", 7},
        Case{"written_past_the_end", "ab\x1b[5Cc", "ab     c", 8},
        Case{"right_without_count_is_one", "ab\x1b[C\x1b[0Cc", "ab  c", 5},
        Case{"left_past_the_start", "abc\x1b[9DX", "Xbc", 1},
        Case{"to_column", "abcdef\x1b[3GX", "abXdef", 3},
        Case{"to_column_without_count_is_the_first", "abc\x1b[GX", "Xbc", 1},
        Case{"erase_to_end_forms", "abcd\x1b[3G\x1b[0K", "ab", 2},
        Case{"erase_to_start", "abcdef\x1b[3G\x1b[1K", "   def", 2},
        Case{"erase_to_start_of_line_by_J", "abcdef\x1b[3G\x1b[1J", "   def", 2},
        Case{"erase_line_keeps_the_cursor", "abc\x1b[2Kx", "   x", 4},
        Case{"erase_to_end_by_J", "abcd\x1b[2D\x1b[J", "ab", 2},
        Case{"delete", "abcdef\x1b[2G\x1b[2P", "adef", 1},
        Case{"delete_past_the_end", "abc\x1b[2G\x1b[9P", "a", 1},
        Case{"insert", "abcdef\x1b[2G\x1b[2@", "a  bcdef", 1},
        Case{"insert_beyond_the_end_does_nothing", "ab\x1b[5C\x1b[3@", "ab", 7},
        Case{"save_and_restore_by_escape",
             "ab\x1b"
             "7cd\x1b"
             "8X",
             "abXd", 3},
        Case{"save_and_restore_by_sequence", "ab\x1b[scd\x1b[uX", "abXd", 3},
        // What is not line editing stays in the line, hidden as the log hides it.
        Case{"screen_clear_empties_nothing", "ab\x1b[2Jc", "ab\x1b[2Jc", 3},
        Case{"cursor_shown_and_hidden_stay", "\x1b[?25lab\x1b[?25h", "\x1b[?25lab\x1b[?25h", 2},
        Case{"title_stays", "\x1b]0;board\x07ok", "\x1b]0;board\x07ok", 2},
        Case{"string_ended_by_escape_then_a_sequence", "a\x1b]0;t\x1b[1Db", "\x1b]0;tb", 1},
        Case{"count_with_private_marker_is_not_a_move", "ab\x1b[?2Dc", "ab\x1b[?2Dc", 3},
        Case{"lone_escape_shows",
             "a\x1b\x01"
             "b",
             "a\x1b\x01"
             "b",
             4},
        Case{"other_controls_are_characters", "a\tb\x01\x7f\b\bX", "a\tbX\x7f", 4},
        Case{"byte_forming_no_character_is_one", "\xc3x\b\bY", "Yx", 1},
        // Colours stay where they were written; a reset the board wrote goes on resetting
        // after the characters before it are overwritten or erased.
        Case{"colours_stay", "\x1b[31mred\x1b[0m ok", "\x1b[31mred\x1b[0m ok", 6},
        Case{"overwritten_keeps_the_colour_before_it", "\x1b[31mab\x1b[0mcd\rXY\x1b[K",
             "\x1b[31mXY\x1b[0m", 2},
        Case{"overwrite_adds_to_the_colour_before_it", "\x1b[1mab\r\x1b[31mX", "\x1b[1m\x1b[31mXb",
             1},
        Case{"erase_to_start_keeps_the_colour_after_it", "\x1b[31mabcd\x1b[2G\x1b[1K",
             "  \x1b[31mcd", 1},
        Case{"deleted_keeps_the_colour_after_it", "ab\x1b[31mcdef\x1b[3G\x1b[P", "ab\x1b[31mdef",
             2},
        Case{"same_character_written_in_a_colour", "abc\x1b[2G\x1b[1mb", "a\x1b[1mbc", 2},
        Case{"colour_written_mid_line", "abc\x1b[2G\x1b[1mB", "a\x1b[1mBc", 2},
        Case{"redraw_of_a_coloured_prompt_piles_nothing_up",
             kZephyr + "ls" + "\r" + kZephyr + "ls" + "\r" + kZephyr + "ls\x1b[K", kZephyr + "ls",
             10},
        Case{"erased_line_redrawn_piles_nothing_up",
             "\r\x1b[2K" + kZephyr + "l" + "\r\x1b[2K" + kZephyr + "ls" + "\r\x1b[2K" + kZephyr +
                 "ls",
             "\x1b[0m" + kZephyr + "ls", 10}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The cap counts the characters the line shows, not the bytes the board wrote to edit it.
TEST(LineEditorCap, RedrawsLongerThanTheCapInAllKeepTheLine) {
    LogLineEditor editor;
    QByteArray redraws;
    for (int i = 0; i < 300; ++i)
        redraws += mbedRedraw("help", 4);
    ASSERT_GT(redraws.size(), 1023 * 4);
    EXPECT_EQ(editor.receive(redraws), redraws.size());
    EXPECT_FALSE(editor.full());
    EXPECT_EQ(printable(editor.shown()), printable("/>help "));
}

TEST(LineEditorCap, FullAtTheCapOfCharactersWhateverTheirBytes) {
    struct {
        const char* name;
        QByteArray character;
    } characters[] = {{"ascii", "a"}, {"two_bytes", "\xc3\xa9"}, {"three_bytes", "\xe2\x82\xac"}};
    for (const auto& c : characters) {
        SCOPED_TRACE(c.name);
        LogLineEditor editor;
        const QByteArray line = c.character.repeated(LogLineEditor::kMaxCharacters + 5);
        EXPECT_EQ(editor.receive(line), c.character.size() * LogLineEditor::kMaxCharacters);
        EXPECT_TRUE(editor.full());
        EXPECT_EQ(editor.characters(), LogLineEditor::kMaxCharacters);
        EXPECT_EQ(editor.shown(), line.first(c.character.size() * LogLineEditor::kMaxCharacters));
        EXPECT_EQ(editor.receive(c.character), 0);
    }
}

TEST(LineEditorCap, ACharacterCutByReadsIsNotTakenPastTheCap) {
    LogLineEditor editor;
    editor.receive(QByteArray(LogLineEditor::kMaxCharacters, 'a'));
    EXPECT_FALSE(editor.full());
    EXPECT_EQ(editor.receive("\xc3"), 0);
    EXPECT_TRUE(editor.full());
}

TEST(LineEditorCap, TheCursorStaysWhereACharacterCanBeWritten) {
    LogLineEditor editor;
    editor.receive("ab\x1b[2000C");
    EXPECT_EQ(editor.cursor(), LogLineEditor::kMaxCharacters - 1);
    EXPECT_EQ(editor.receive("XY"), 1);
    EXPECT_TRUE(editor.full());
    EXPECT_EQ(editor.characters(), LogLineEditor::kMaxCharacters);
    EXPECT_EQ(editor.shown().back(), 'X');
}

TEST(LineEditorCap, InsertingPushesCharactersPastTheCapOff) {
    LogLineEditor editor;
    editor.receive(QByteArray(LogLineEditor::kMaxCharacters - 1, 'a') + "b\r\x1b[5@");
    EXPECT_EQ(editor.characters(), LogLineEditor::kMaxCharacters);
    EXPECT_EQ(editor.shown(), "     " + QByteArray(LogLineEditor::kMaxCharacters - 5, 'a'));
    EXPECT_FALSE(editor.full());
}

TEST(LineEditorCap, TakesNoMoreThanItsShareOfReceivedBytes) {
    LogLineEditor editor;
    QByteArray redraws;
    while (redraws.size() <= LogLineEditor::kMaxReceived)
        redraws += "\r" + kPython + "help()\x1b[K";
    EXPECT_EQ(editor.receive(redraws), LogLineEditor::kMaxReceived);
    EXPECT_TRUE(editor.full());
    EXPECT_EQ(editor.receive("x"), 0);
}

// Many redraws, each erasing the line and writing its colours anew, leave the line no longer than
// one redraw: the colours of what was erased do not pile up before it.
TEST(LineEditorRedraws, ErasedColoursDoNotPileUp) {
    LogLineEditor editor;
    const QByteArray redraw = "\r\x1b[2K" + kZephyr + "kernel threads";
    for (int i = 0; i < 2000; ++i)
        editor.receive(redraw);
    EXPECT_LE(editor.shown().size(), redraw.size());
}

// What the log reads of the line as shown is what a terminal would show: the colours written.
TEST(LineEditorRedraws, TheLogReadsTheColoursWritten) {
    LogLineEditor editor;
    editor.receive(kZephyr + "ls" + "\x1b[1D\x1b[J" + "\x1b[1D\x1b[J" + "x");
    const QByteArray line = editor.shown().toByteArray();
    LogEscapeState state;
    const std::vector<LogStyledRun> runs = LogEscapes::read(line, state);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(line.mid(runs[0].begin, runs[0].length()), "uart:~$ ");
    EXPECT_TRUE(runs[0].style.has(LogStyle::Bold));
    EXPECT_EQ(line.mid(runs[1].begin, runs[1].length()), "x");
    EXPECT_TRUE(runs[1].style.isPlain());
}

// The lines a board's bytes make, each edited on its own and ended at LF, as the log will keep
// them.
std::vector<std::string> linesOf(const QByteArray& received, int* cursor) {
    std::vector<std::string> lines;
    LogLineEditor editor;
    for (const QByteArray& bytes : received.split('\n')) {
        if (!lines.empty())
            editor.clear();
        editor.receive(bytes);
        lines.push_back(printable(editor.shown()));
    }
    *cursor = editor.cursor();
    return lines;
}

// What the editor mends: the shell wipes its prompt for a trace line, prints it, and draws
// the prompt again; the wiped prompt no longer stays glued to the trace line.
TEST(LineEditorLines, ATraceLineWipingThePromptLeavesTheTraceAndThePromptApart) {
    int cursor = 0;
    const std::vector<std::string> lines = linesOf(
        kZephyr + "ls" + "\x1b[10D\x1b[J" + "[00:00:01.000] <inf> main: tick\r\n" + kZephyr + "ls",
        &cursor);
    const std::vector<std::string> expected = {printable("\x1b[0m[00:00:01.000] <inf> main: tick"),
                                               printable(kZephyr + "ls")};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(cursor, 10);
}

TEST(LineEditorClear, StartsANewLine) {
    LogLineEditor editor;
    editor.receive(QByteArray(LogLineEditor::kMaxCharacters, 'a') + "b\x1b[");
    editor.clear();
    EXPECT_FALSE(editor.full());
    EXPECT_EQ(editor.receive("Kx"), 2);
    EXPECT_EQ(editor.shown(), "Kx");
    EXPECT_EQ(editor.cursor(), 2);
}

} // namespace
