// What a screen reader gets from the log, through Qt's accessibility interface: the whole log as
// one text (count, ranges, lines, words, caret and selection), offsets that stay while lines
// arrive, one announcement per tick, and LogClear told without a copy of the log.

#include "AccessibilitySwitch.h"
#include "AccessibleLogView.h"
#include "QtPrinters.h"
#include "accessible/LogAccessItems.h"
#include "accessible/LogAccessNews.h"
#include "accessible/LogSpeech.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The text events an assistive technology would get for the log.
struct Announced {
    QAccessible::Event type;
    int position;
    QString removed;
    QString inserted;
    int cursor;
};

std::vector<Announced>& announced() {
    static std::vector<Announced> events;
    return events;
}

QObject* watched = nullptr;

void collect(QAccessibleEvent* event) {
    if (event->object() != watched)
        return;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        announced().push_back(
            {e->type(), e->changePosition(), {}, e->textInserted(), e->cursorPosition()});
        break;
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        announced().push_back(
            {e->type(), e->changePosition(), e->textRemoved(), {}, e->cursorPosition()});
        break;
    }
    case QAccessible::TextUpdated: {
        auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        announced().push_back({e->type(), e->changePosition(), e->textRemoved(), e->textInserted(),
                               e->cursorPosition()});
        break;
    }
    case QAccessible::TextCaretMoved: {
        auto* e = static_cast<QAccessibleTextCursorEvent*>(event);
        announced().push_back({e->type(), -1, {}, {}, e->cursorPosition()});
        break;
    }
    case QAccessible::TextSelectionChanged: {
        auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
        announced().push_back({e->type(),
                               e->selectionStart(),
                               {},
                               QString::number(e->selectionEnd()),
                               e->cursorPosition()});
        break;
    }
    default:
        break;
    }
}

// The log in a view of the window's size, read through its accessible text interface. With
// `listening`, an assistive technology is on and text events are collected; without, the text
// is built only when asked.
class LogAccessibleTest : public testing::Test {
protected:
    explicit LogAccessibleTest(bool listening = false) : listening_(listening) {
        view.resize(660, 444);
        view.show();
        watched = &view;
        announced().clear();
        if (listening_) {
            QAccessible::installUpdateHandler(collect);
            EXPECT_TRUE(switchAccessibility(true));
        }
    }
    ~LogAccessibleTest() override {
        if (listening_) {
            EXPECT_TRUE(switchAccessibility(false));
            QAccessible::installUpdateHandler(nullptr);
        }
        watched = nullptr;
    }

    // The view as the window leaves it at the end of a tick.
    void settle() { QCoreApplication::sendPostedEvents(&view); }

    QAccessibleTextInterface* text() {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&view);
        return face ? face->textInterface() : nullptr;
    }

    // Lines "line 0" ... with a line beyond ASCII every 1000 lines.
    void addLines(int count) {
        for (int i = 0; i < count; ++i)
            view.addLine(i % 1000 == 999 ? QByteArray("gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80")
                                         : "line " + QByteArray::number(i));
    }

    // The growing last line as the receive path shows it: replaced with one byte more, the view
    // moved to the end.
    void grow(const QByteArray& text) {
        view.deleteLastLine();
        view.addLine(text);
        view.moveToEnd();
    }

    AccessibleLogView view;

private:
    bool listening_;
};

class LogAccessibleReading : public LogAccessibleTest, public testing::WithParamInterface<bool> {
protected:
    LogAccessibleReading() : LogAccessibleTest(GetParam()) {}
};

TEST_P(LogAccessibleReading, TheWholeLogOfAHundredThousandLines) {
    addLines(100000);
    view.moveToEnd();
    settle();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Terminal);
    EXPECT_TRUE(face->state().readOnly);
    EXPECT_TRUE(face->state().multiLine);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Log"));
    QAccessibleTextInterface* log = text();
    ASSERT_NE(log, nullptr);

    const QString whole = view.toPlainText();
    ASSERT_EQ(log->characterCount(), whole.size());
    const int size = int(whole.size());
    for (const int start : {0, size / 2 - 2048, size - 4096}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(log->text(start, start + 4096), whole.mid(start, 4096));
    }
    EXPECT_TRUE(log->text(0, 14).startsWith(QStringLiteral("line 0\nline 1\n")));
    EXPECT_EQ(log->text(size - 10, size + 50), whole.right(10)) << "clamped to the end";
    EXPECT_EQ(log->text(-3, 4), QStringLiteral("line"));
    EXPECT_EQ(log->text(0, size), whole) << "read all";
    EXPECT_EQ(log->cursorPosition(), size) << "the caret follows the end";
}

// Text before an offset keeps its offsets while lines arrive and the last line grows.
TEST_P(LogAccessibleReading, OffsetsStayWhileLinesArrive) {
    addLines(100000);
    view.addLine("gro");
    settle();
    QAccessibleTextInterface* log = text();
    ASSERT_NE(log, nullptr);
    const int middle = log->characterCount() / 2;
    const QString atMiddle = log->text(middle, middle + 100);
    const int growing = log->characterCount() - 3;
    QByteArray line = "gro";
    for (int tick = 0; tick < 5; ++tick) {
        for (int i = 0; i < 20; ++i)
            grow(line += char('a' + i));
        for (int i = 0; i < 3; ++i)
            view.addLine("new " + QByteArray::number(tick * 3 + i));
        view.addLine(line = "gro");
        settle();
        ASSERT_EQ(log->characterCount(), view.toPlainText().size());
        EXPECT_EQ(log->text(middle, middle + 100), atMiddle);
        EXPECT_EQ(log->text(growing, growing + 23),
                  QString::fromLatin1(view.line(100000 + tick * 4)));
    }
}

TEST_P(LogAccessibleReading, CaretAndSelectionRoundTrip) {
    addLines(100000);
    settle();
    QAccessibleTextInterface* log = text();
    ASSERT_NE(log, nullptr);
    const QString whole = view.toPlainText();
    const int start = int(whole.indexOf(QStringLiteral("line 54321\n")));
    ASSERT_GT(start, 0);

    log->setCursorPosition(start + 5);
    EXPECT_EQ(log->cursorPosition(), start + 5);
    EXPECT_EQ(view.caret(), (LogView::TextPos{54321, 5}));
    EXPECT_EQ(log->selectionCount(), 0);

    log->setSelection(0, start + 5, start + 16);
    EXPECT_EQ(view.selectedText(), QStringLiteral("54321\nline "));
    int from = -1;
    int to = -1;
    log->selection(0, &from, &to);
    EXPECT_EQ(from, start + 5);
    EXPECT_EQ(to, start + 16);
    EXPECT_EQ(log->selectionCount(), 1);
    log->removeSelection(0);
    EXPECT_EQ(log->selectionCount(), 0);

    // An offset on a line's '\n' is the end of that line.
    log->setCursorPosition(start + 10);
    EXPECT_EQ(view.caret(), (LogView::TextPos{54321, 10}));

    view.selectAll();
    log->selection(0, &from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, whole.size());
}

// Time stamps shown and hidden over a log of several thousand-line stretches, of received lines
// and the program's own, of ASCII, of letters beyond it and of a byte that is no UTF-8: what is
// read afterwards is the log as shown, and so it stays as the last line grows and lines go.
TEST_P(LogAccessibleReading, TimeStampsSwitchedOverALongLog) {
    const qint64 arrival =
        QDateTime(QDate(2026, 12, 20), QTime(11, 22, 33, 444)).toMSecsSinceEpoch();
    for (int i = 0; i < 20000; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray bytes = i % 5 == 0   ? "caf\xc3\xa9 \xd0\xbc\xd0\xb8\xd1\x80 " + n
                                 : i % 7 == 0 ? "bad\xff" + n
                                              : "line " + n;
        view.addLine(bytes, i % 3 == 0 ? LogStore::kNoArrival : arrival + i);
    }
    view.moveToEnd();
    settle();
    QAccessibleTextInterface* log = text();
    ASSERT_NE(log, nullptr);
    const auto expectReadsAsShown = [&] {
        const QString whole = view.toPlainText();
        const int size = int(whole.size());
        ASSERT_EQ(log->characterCount(), size);
        EXPECT_EQ(log->cursorPosition(), size) << "the caret follows the end";
        for (const int start : {0, size / 3, size / 2 + 1, size - 4096})
            EXPECT_EQ(log->text(start, start + 4096), whole.mid(start, 4096)) << start;
        int start = 0;
        int end = 0;
        EXPECT_EQ(log->textAtOffset(size, QAccessible::LineBoundary, &start, &end),
                  view.lineText(view.lineCount() - 1));
        const int middle = int(whole.lastIndexOf(u'\n', size / 2)) + 1;
        EXPECT_EQ(log->textAtOffset(middle, QAccessible::LineBoundary, &start, &end),
                  whole.mid(middle, whole.indexOf(u'\n', middle) - middle + 1));
        EXPECT_EQ(start, middle);
    };
    for (const bool shown : {true, false, true}) {
        SCOPED_TRACE(shown);
        view.setArrivalTimesShown(shown);
        settle();
        expectReadsAsShown();
    }
    QByteArray line = "gr\xc3\xbc";
    for (int i = 0; i < 5; ++i)
        grow(line += "\xc3\x9f");
    settle();
    expectReadsAsShown();
    for (int i = 0; i < 9000; ++i)
        view.deleteLastLine();
    view.moveToEnd();
    settle();
    expectReadsAsShown();
}

INSTANTIATE_TEST_SUITE_P(ListeningOrNot, LogAccessibleReading, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Listening" : "Quiet";
                         });

class LogAccessibleBoundaries : public LogAccessibleTest {
protected:
    void expectItemsAsOnTheWholeText();
};

// An item of the whole text, found on all of it: what the log must answer from its lines.
LogAccessItem itemOfWhole(const QString& whole, int offset, QAccessible::TextBoundaryType boundary,
                          LogAccessSide side) {
    if (boundary != QAccessible::LineBoundary)
        return logAccessItem(logAccessSplits(whole, boundary), offset, side);
    std::vector<int> starts{0};
    for (int i = 0; i < whole.size(); ++i)
        if (whole.at(i) == u'\n')
            starts.push_back(i + 1);
    int line = int(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    line += side == LogAccessSide::Before ? -1 : side == LogAccessSide::After ? 1 : 0;
    if (line < 0 || line >= int(starts.size()))
        return LogAccessItem();
    const int end = line + 1 < int(starts.size()) ? starts[size_t(line) + 1] : int(whole.size());
    return {starts[size_t(line)], end};
}

// Characters, words, sentences and lines before, at and after every offset are what they are
// on the whole text, though the log finds them in the lines around the offset; words and runs
// of signs reach over empty lines. In Hex each row of a dump is a line of its own, so Up and Down
// read one row.
TEST_F(LogAccessibleBoundaries, AsOnTheWholeText) {
    const QByteArray lines[] = {"alpha beta",
                                "",
                                "gamma. Delta! eps",
                                "...",
                                "",
                                "",
                                "--",
                                "\xf0\x9f\x98\x80 gr\xc3\xbc\xc3\x9f dich",
                                "x",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "last word."};
    for (int round = 0; round < 3; ++round)
        for (const QByteArray& line : lines)
            view.addLine(line);
    for (const LogTextMode mode : {LogTextMode::Styled, LogTextMode::Hex}) {
        SCOPED_TRACE(int(mode));
        view.setTextMode(mode);
        settle();
        expectItemsAsOnTheWholeText();
    }
}

void LogAccessibleBoundaries::expectItemsAsOnTheWholeText() {
    QAccessibleTextInterface* log = text();
    ASSERT_NE(log, nullptr);
    const QString whole = view.toPlainText();
    ASSERT_EQ(log->characterCount(), whole.size());
    using B = QAccessible::TextBoundaryType;
    const B boundaries[] = {B::CharBoundary, B::WordBoundary, B::SentenceBoundary, B::LineBoundary};
    const LogAccessSide sides[] = {LogAccessSide::Before, LogAccessSide::At, LogAccessSide::After};
    for (const B boundary : boundaries) {
        for (const LogAccessSide side : sides) {
            for (int offset = 0; offset <= whole.size(); ++offset) {
                SCOPED_TRACE(testing::Message() << "boundary " << boundary << " side " << int(side)
                                                << " offset " << offset);
                const LogAccessItem want = itemOfWhole(whole, offset, boundary, side);
                int start = 0;
                int end = 0;
                const QString got = side == LogAccessSide::Before
                                        ? log->textBeforeOffset(offset, boundary, &start, &end)
                                    : side == LogAccessSide::At
                                        ? log->textAtOffset(offset, boundary, &start, &end)
                                        : log->textAfterOffset(offset, boundary, &start, &end);
                ASSERT_EQ(std::make_pair(start, end), std::make_pair(want.start, want.end));
                ASSERT_EQ(got, want.found() ? whole.mid(start, end - start) : QString());
            }
        }
    }
}

// What a screen reader gets, line by line, word by word, character by character.
TEST_F(LogAccessibleBoundaries, LinesWordsAndCharacters) {
    view.addLine("first line");         // 0..10, '\n' at 10
    view.addLine("second  end.");       // 11..23, '\n' at 23
    view.addLine("x\xf0\x9f\x98\x80y"); // 24..28: a surrogate pair at 25 and 26
    settle();
    QAccessibleTextInterface* log = text();
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->characterCount(), 28);
    using B = QAccessible::TextBoundaryType;
    const struct {
        LogAccessSide side;
        B boundary;
        int offset;
        int start;
        int end;
    } cases[] = {
        {LogAccessSide::At, B::LineBoundary, 3, 0, 11},  // a line includes its '\n'
        {LogAccessSide::At, B::LineBoundary, 10, 0, 11}, // the '\n' belongs to the line it ends
        {LogAccessSide::After, B::LineBoundary, 3, 11, 24},
        {LogAccessSide::Before, B::LineBoundary, 11, 0, 11},
        {LogAccessSide::Before, B::LineBoundary, 5, -1, -1},
        {LogAccessSide::At, B::LineBoundary, 28, 24, 28}, // the end is on the last line
        {LogAccessSide::At, B::LineBoundary, -1, 24, 28}, // -1 is the end
        {LogAccessSide::After, B::LineBoundary, 26, -1, -1},
        {LogAccessSide::At, B::WordBoundary, 13, 11, 17},
        {LogAccessSide::At, B::WordBoundary, 17, 17, 19}, // the spaces up to the next word
        {LogAccessSide::Before, B::WordBoundary, 20, 17, 19},
        {LogAccessSide::After, B::WordBoundary, 13, 17, 19},
        {LogAccessSide::At, B::CharBoundary, 25, 25, 27}, // a character beyond the BMP is whole
        {LogAccessSide::After, B::CharBoundary, 24, 25, 27},
        {LogAccessSide::Before, B::CharBoundary, 27, 25, 27},
        {LogAccessSide::At, B::CharBoundary, 28, -1, -1},
        {LogAccessSide::Before, B::CharBoundary, 0, -1, -1},
        {LogAccessSide::At, B::SentenceBoundary, 2, 0, 11},
        {LogAccessSide::At, B::NoBoundary, 5, 0, 28},
        {LogAccessSide::At, B::CharBoundary, 29, -1, -1}, // outside the text
    };
    const QString whole = view.toPlainText();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << int(c.side) << " boundary " << c.boundary
                                        << " offset " << c.offset);
        int start = 0;
        int end = 0;
        const QString got = c.side == LogAccessSide::Before
                                ? log->textBeforeOffset(c.offset, c.boundary, &start, &end)
                            : c.side == LogAccessSide::At
                                ? log->textAtOffset(c.offset, c.boundary, &start, &end)
                                : log->textAfterOffset(c.offset, c.boundary, &start, &end);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(c.start, c.end));
        EXPECT_EQ(got, c.start < 0 ? QString() : whole.mid(c.start, c.end - c.start));
    }
}

// The log's characters have no attributes of their own: every offset answers with one run over
// the whole text, never an empty one, which would make a screen reader cut the line it reads.
TEST_F(LogAccessibleBoundaries, AttributesAreOneRunOverTheText) {
    view.addLine("Hello from board");
    view.addLine("new line D");
    settle();
    QAccessibleTextInterface* log = text();
    ASSERT_NE(log, nullptr);
    const struct {
        int offset;
        int start;
        int end;
    } cases[] = {{0, 0, 27},  {15, 0, 27}, {16, 0, 27}, {26, 0, 27},
                 {27, 0, 27}, {-1, 0, 27}, {28, -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        int start = 0;
        int end = 0;
        EXPECT_EQ(log->attributes(c.offset, &start, &end), QString());
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(c.start, c.end));
    }
}

TEST_F(LogAccessibleBoundaries, OffsetAtAPointIsTheCharacterThere) {
    view.addLine("alpha beta gamma");
    settle();
    QAccessibleTextInterface* log = text();
    ASSERT_NE(log, nullptr);
    const QRect rect = log->characterRect(6);
    ASSERT_FALSE(rect.isEmpty());
    EXPECT_EQ(log->offsetAtPoint(rect.center() - QPoint(rect.width() / 4, 0)), 6);
}

class LogAccessibleAnnouncing : public LogAccessibleTest {
protected:
    LogAccessibleAnnouncing() : LogAccessibleTest(true) {}

    std::vector<Announced> take() { return std::exchange(announced(), {}); }

    // The caret put at the top, as the user does to read back: changes are told as they come
    // (at the end they are held for speech, LogAccessibleSpeaking).
    void readHigherUp() {
        ASSERT_NE(text(), nullptr);
        text()->setCursorPosition(0);
        take();
    }
};

// While the user reads higher up, however many times a tick replaces the growing line and adds
// lines, it raises one insert of the new text where the old text ended, and no removal while the
// growing line only grows.
TEST_F(LogAccessibleAnnouncing, OneInsertPerTick) {
    addLines(100000);
    view.addLine("");
    settle();
    QAccessibleTextInterface* log = text();
    ASSERT_NE(log, nullptr);
    readHigherUp();
    QByteArray line;
    for (int tick = 0; tick < 4; ++tick) {
        SCOPED_TRACE(tick);
        const QString before = view.toPlainText();
        for (int i = 0; i < 300; ++i) {
            grow(line += char('a' + i % 26));
            if (i % 100 == 99)
                view.addLine(line = QByteArray());
        }
        settle();
        const QString after = view.toPlainText();
        const std::vector<Announced> events = take();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, QAccessible::TextInserted);
        EXPECT_EQ(events[0].position, before.size());
        EXPECT_EQ(events[0].inserted, after.mid(before.size()));
        EXPECT_EQ(events[0].cursor, 0) << "the caret stays where the user reads";
        settle();
        EXPECT_TRUE(take().empty()) << "nothing new, nothing said";
    }
}

// A growing line replaced by another text is one removal of the old tail and one insert.
TEST_F(LogAccessibleAnnouncing, AReplacedLineIsOneRemovalAndOneInsert) {
    view.addLine("kept");
    view.addLine("abcd");
    settle();
    readHigherUp();
    grow("abXYZ");
    view.addLine("next");
    settle();
    const std::vector<Announced> events = take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, QAccessible::TextRemoved);
    EXPECT_EQ(events[0].position, 7);
    EXPECT_EQ(events[0].removed, QStringLiteral("cd"));
    EXPECT_EQ(events[1].type, QAccessible::TextInserted);
    EXPECT_EQ(events[1].position, 7);
    EXPECT_EQ(events[1].inserted, QStringLiteral("XYZ\nnext"));
    EXPECT_EQ(text()->text(0, 100), QStringLiteral("kept\nabXYZ\nnext"));
}

// LogClear, however long the log, is told without a copy of its text, which the AT-SPI bridge
// would send over the bus in full: the caret follows the end again, so the change is told once
// the board pauses, as all changed from the start (without text), then the new line inserted.
TEST_F(LogAccessibleAnnouncing, LogClearCarriesNoCopyOfTheLog) {
    for (const int lines : {1, 100000}) {
        SCOPED_TRACE(lines);
        view.clearLines();
        addLines(lines);
        settle();
        QAccessibleTextInterface* log = text();
        ASSERT_NE(log, nullptr);
        readHigherUp();
        view.clearLines();
        view.addLine("Open Com Port ");
        view.moveToEnd();
        settle();
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                return std::any_of(announced().begin(), announced().end(), [](const Announced& e) {
                    return e.type == QAccessible::TextInserted;
                });
            },
            10 * LogAccessNews::kMostWaitMs));
        const std::vector<Announced> events = take();
        qsizetype carried = 0;
        for (const Announced& event : events)
            carried += event.removed.size() + event.inserted.size();
        EXPECT_LE(carried, 20);
        EXPECT_EQ(events[0].type, QAccessible::TextUpdated);
        EXPECT_EQ(events[0].position, 0);
        EXPECT_EQ(events.back().type, QAccessible::TextInserted);
        EXPECT_EQ(events.back().position, 0);
        EXPECT_EQ(events.back().inserted, QStringLiteral("Open Com Port "));
        EXPECT_EQ(log->characterCount(), 14);
        EXPECT_EQ(log->text(0, 14), QStringLiteral("Open Com Port "));
    }
}

// Switching arrival times changes every received line's text: a screen reader reads the prefix
// at once, and is told that the text changed (without a copy of the log).
TEST_F(LogAccessibleAnnouncing, SwitchingArrivalTimesRetellsTheText) {
    const qint64 arrival =
        QDateTime(QDate(2026, 12, 20), QTime(11, 22, 33, 444)).toMSecsSinceEpoch();
    view.addLine("Open Com Port ");
    view.addLine("ok", arrival);
    settle();
    QAccessibleTextInterface* log = text();
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->text(0, log->characterCount()), QStringLiteral("Open Com Port \nok"));
    take();
    view.setArrivalTimesShown(true);
    settle();
    const QString shown = log->text(0, log->characterCount());
    EXPECT_EQ(shown, view.toPlainText());
    EXPECT_TRUE(shown.endsWith(view.lineText(1)));
    EXPECT_TRUE(view.lineText(1).endsWith("  ok")) << view.lineText(1).toStdString();
    const std::vector<Announced> events = take();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].position, 0);
    view.setArrivalTimesShown(false);
    settle();
    EXPECT_EQ(log->text(0, log->characterCount()), QStringLiteral("Open Com Port \nok"));
}

// The user's caret moves are told, so a screen reader reads where the caret went; a selection
// made with the keys is told with its ends (kept in `inserted` by the collector).
TEST_F(LogAccessibleAnnouncing, CaretMovesByKeysAreTold) {
    view.addLine("alpha beta");
    view.addLine("gamma");
    view.moveToEnd();
    settle();
    ASSERT_NE(text(), nullptr);
    take();
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int cursor;
        int selectionEnd; // -1: no selection told
    } steps[] = {
        {Qt::Key_Home, Qt::ControlModifier, 0, -1},
        {Qt::Key_Right, Qt::ShiftModifier, 1, 1},
        {Qt::Key_Down, Qt::NoModifier, 12, 12}, // the selection ends: told as from the caret on
        {Qt::Key_Up, Qt::NoModifier, 1, -1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        QTest::keyClick(&view, Qt::Key(step.key), step.modifiers);
        QCoreApplication::sendPostedEvents();
        const std::vector<Announced> events = take();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0].type, QAccessible::TextCaretMoved);
        EXPECT_EQ(events[0].cursor, step.cursor);
        if (step.selectionEnd >= 0) {
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[1].type, QAccessible::TextSelectionChanged);
            EXPECT_EQ(events[1].inserted, QString::number(step.selectionEnd));
        } else {
            EXPECT_EQ(events.size(), 1u);
        }
    }
    QTest::keyClick(&view, Qt::Key_A); // moves nothing
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(take().empty());
}

// The "N new lines" cue puts the caret at the end as Ctrl+End does, and is told alike.
TEST_F(LogAccessibleAnnouncing, TheNewLinesCueMovingTheCaretToTheEndIsTold) {
    addLines(100);
    view.moveToEnd();
    settle();
    ASSERT_NE(text(), nullptr);
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    view.addLine("arrived while reading back");
    QCoreApplication::sendPostedEvents();
    auto* cue = view.viewport()->findChild<QAbstractButton*>();
    ASSERT_NE(cue, nullptr);
    ASSERT_TRUE(cue->isVisible());
    take();
    QTest::mouseClick(cue, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    const std::vector<Announced> events = take();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].type, QAccessible::TextCaretMoved);
    EXPECT_EQ(events[0].cursor, view.toPlainText().size());
}

// While the log has the focus and its caret follows the end, what arrives is told as a
// terminal's output, which a screen reader speaks: held until the board pauses, then the new
// lines inserted from a line's start to the caret (everything before told without text, which
// is silent). Elsewhere the newest lines are handed to the window to say.
class LogAccessibleSpeaking : public LogAccessibleAnnouncing {
protected:
    LogAccessibleSpeaking() {
        QObject::connect(LogSpeech::of(&view), &LogSpeech::sayElsewhere, &view,
                         [this](const QString& said) { saidElsewhere.push_back(said); });
        view.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
        view.setFocus();
        view.addLine("Open Com Port ");
        view.moveToEnd();
        settle();
        EXPECT_TRUE(view.hasFocus());
        EXPECT_EQ(text()->characterCount(), 14); // the listener starts here
        take();
    }

    void add(std::initializer_list<const char*> lines) {
        for (const char* line : lines)
            view.addLine(line);
        view.moveToEnd();
        settle();
    }

    // The events up to the first insert, which a screen reader speaks; empty when none came
    // within a limit far beyond the log's pauses.
    std::vector<Announced> untilSpoken() {
        const auto spoken = [] {
            return std::any_of(announced().begin(), announced().end(), [](const Announced& e) {
                return e.type == QAccessible::TextInserted;
            });
        };
        if (!QTest::qWaitFor(spoken, 10 * LogAccessNews::kMostWaitMs))
            return {};
        return take();
    }

    // What the last insert of `events` says, checked as a screen reader takes it: from a line's
    // start to the caret, which is at the end of the text.
    QString spokenIn(const std::vector<Announced>& events) {
        const auto insert = std::find_if(events.rbegin(), events.rend(), [](const Announced& e) {
            return e.type == QAccessible::TextInserted;
        });
        if (insert == events.rend())
            return QStringLiteral("(nothing spoken)");
        QAccessibleTextInterface* log = text();
        const int end = insert->position + int(insert->inserted.size());
        EXPECT_TRUE(insert->position == 0 ||
                    log->text(insert->position - 1, insert->position) == QStringLiteral("\n"))
            << "starts at a line's start";
        EXPECT_EQ(insert->cursor, end);
        EXPECT_EQ(log->cursorPosition(), end) << "ends at the caret";
        EXPECT_EQ(log->text(insert->position, end), insert->inserted);
        for (const Announced& e : events) {
            const bool carries = !e.removed.isEmpty() || !e.inserted.isEmpty();
            EXPECT_TRUE(e.type == QAccessible::TextInserted || !carries) << "told without text";
        }
        return insert->inserted;
    }

    std::vector<QString> saidElsewhere;
};

TEST_F(LogAccessibleSpeaking, NewLinesFromALineStartToTheCaretOnceTheBoardPauses) {
    add({"Hello from board", "new line D", "> "});
    EXPECT_TRUE(take().empty()) << "held until the board pauses";
    EXPECT_EQ(text()->cursorPosition(), text()->characterCount())
        << "before anything was spoken, the caret is where it is: a screen reader that reads the "
           "log as it gets the focus reads its end";
    EXPECT_EQ(spokenIn(untilSpoken()), QStringLiteral("Hello from board\nnew line D\n> "));
    // Until the next telling, the caret is where the screen reader was told it is.
    const int told = text()->cursorPosition();
    add({"more"});
    EXPECT_EQ(text()->cursorPosition(), told);
    EXPECT_EQ(spokenIn(untilSpoken()), QStringLiteral("more"));
    // The prompt the user answered, and the reply: the prompt's line is spoken whole.
    view.addLine("> ");
    settle();
    EXPECT_EQ(spokenIn(untilSpoken()), QStringLiteral("> "));
    grow("> help");
    add({"Commands: reset"});
    EXPECT_EQ(spokenIn(untilSpoken()), QStringLiteral("> help\nCommands: reset"));
    EXPECT_TRUE(saidElsewhere.empty());
}

// A board that never pauses is spoken all the same, at its newest lines: the backlog before
// them is passed over, and carried over the bus neither where it is heard nor elsewhere.
TEST_F(LogAccessibleSpeaking, ABusyBoardIsSpokenAtItsNewestLines) {
    int added = 0;
    for (const bool focused : {true, false}) {
        SCOPED_TRACE(focused);
        if (!focused)
            view.clearFocus();
        take();
        QTimer board;
        QObject::connect(&board, &QTimer::timeout, &view, [&] {
            for (int i = 0; i < 20; ++i)
                view.addLine("busy line " + QByteArray::number(added++));
            view.moveToEnd();
        });
        board.start(20);
        const std::vector<Announced> events = untilSpoken();
        board.stop();
        qsizetype carried = 0;
        for (const Announced& event : events)
            carried += event.removed.size() + event.inserted.size();
        const QString spoken = spokenIn(events);
        ASSERT_TRUE(spoken.startsWith(QStringLiteral("busy line "))) << spoken.toStdString();
        EXPECT_LE(spoken.size(), LogAccessNews::kMostUnits);
        EXPECT_GT(spoken.size(), LogAccessNews::kMostUnits - 20);
        EXPECT_FALSE(spoken.contains(QStringLiteral("busy line 0\n")));
        EXPECT_EQ(carried, spoken.size());
    }
}

// Nothing is spoken while speech is off, while the user reads higher up, or for lines shown
// anew; the lines that come once it is back are spoken without those.
TEST_F(LogAccessibleSpeaking, SilentWhileOffReadingBackOrShownAnew) {
    LogSpeech* speech = LogSpeech::of(&view);
    const struct {
        const char* name;
        std::function<void()> leave;
        std::function<void()> back;
    } cases[] = {
        {"speech off", [&] { speech->setNewLinesSpoken(false); },
         [&] { speech->setNewLinesSpoken(true); }},
        {"reading back", [&] { QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier); },
         [&] { QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier); }},
        {"time stamps", [&] { view.setArrivalTimesShown(true); },
         [&] { view.setArrivalTimesShown(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.leave();
        add({"unheard 1", "unheard 2"});
        QCoreApplication::sendPostedEvents();
        for (const Announced& e : take()) {
            const bool atCaret = e.type == QAccessible::TextInserted &&
                                 e.position + e.inserted.size() == text()->cursorPosition();
            EXPECT_FALSE(atCaret) << "an insert at the caret is spoken";
        }
        c.back();
        QCoreApplication::sendPostedEvents();
        take();
        add({"heard"});
        EXPECT_EQ(spokenIn(untilSpoken()), QStringLiteral("heard"));
    }
}

// While the focus is elsewhere (the send field), the newest lines go to the window to say, once
// they pause, wherever the log's caret was left; not while speech is off.
TEST_F(LogAccessibleSpeaking, ElsewhereTheNewestLinesAreHandedToTheWindow) {
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    view.clearFocus();
    add({"reply 1", "reply 2"});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !saidElsewhere.empty(); }, 10 * LogAccessNews::kMostWaitMs));
    EXPECT_EQ(saidElsewhere, std::vector<QString>{QStringLiteral("reply 1\nreply 2")});
    LogSpeech::of(&view)->setNewLinesSpoken(false);
    add({"unheard"});
    QCoreApplication::sendPostedEvents();
    LogSpeech::of(&view)->setNewLinesSpoken(true);
    add({"heard"});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return saidElsewhere.size() > 1; }, 10 * LogAccessNews::kMostWaitMs));
    EXPECT_EQ(saidElsewhere.back(), QStringLiteral("heard"));
}

} // namespace
