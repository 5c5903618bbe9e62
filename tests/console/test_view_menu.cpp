// The View menu: find in the log (the bar under it, as the user types and presses keys), and the
// arrival times of received lines, on the real window with a pseudo-terminal board.

#include "AccessibilitySwitch.h"
#include "Announcer.h"
#include "ConsoleFixture.h"
#include "FindBar.h"
#include "LogCopy.h"
#include "LogView.h"
#include "PtyBoard.h"
#include "SendField.h"
#include "SendRow.h"
#include "ThemedWindow.h"
#include "accessible/LogSpeech.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

namespace {

// The window is a member here, made by each test when it needs it, so the helpers can reach the
// log, the field and the bar without being handed it.
class ViewMenu : public ConsoleFixture {
protected:
    // A started window, shown and active, that has received `bytes`.
    void startWith(const QByteArray& bytes) {
        board.installAs("ttyACM0");
        form = makeWindow();
        // Shown and active before anything else, because shortcuts and focus work only in an
        // active window. A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE(showActive(*form));
        clickStartStop(*form);
        receive(bytes);
    }
    void receive(const QByteArray& bytes) {
        ASSERT_TRUE(board.send(bytes));
        // Ticks until no byte is left between the board and the program, so a test need not know
        // how many reads the bytes take.
        ASSERT_TRUE(tickUntil(*form, [&] { return board.waitingAtProgram() == 0; }));
        // Work that the ticks posted for later is done now, so the log is up to date when a test
        // looks at it.
        QCoreApplication::sendPostedEvents();
    }
    LogView* log() { return form->Memo1(); }
    QLineEdit* field() { return form->findChild<QLineEdit*>("FindText"); }
    FindBar* bar() { return form->findBar(); }
    // Ctrl+F and the text typed, then the search's outcome.
    void find(const QString& text) {
        // The shortcut goes to the window, as from a user who has not clicked into the bar; the
        // text then goes to the field, which must have taken the focus.
        QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(field()->hasFocus());
        QTest::keyClicks(field(), text);
        settleSearch();
    }
    // Waits, within a limit, until the bar shows the outcome of the search and of the count.
    void settleSearch() {
        // Both conditions are needed: the search may be over before the bar has a status to show.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !bar()->searching() && !bar()->status().isEmpty(); }, 5000))
            << bar()->status().toStdString();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {}) {
        // Sent to whatever has the focus, so that a test notices when a key would have gone
        // elsewhere.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        settleSearch();
    }

    PtyBoard board;
    // Declared after the board, so the window is destroyed first and closes its port while the
    // pseudo-terminal still exists.
    std::unique_ptr<TForm9> form;
};

TEST_F(ViewMenu, ComesBetweenColorAndBoardWithFindTimeStampsRawHexSentLinesAndTextSizes) {
    form = makeWindow();
    QStringList menus;
    for (QAction* menu : form->findChild<QMenuBar*>("MenuBar1")->actions())
        menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"LineControl", "Color", "View", "Board", "About"}));
    QStringList items;
    for (QAction* item : form->findChild<QMenu*>("ViewMenu")->actions())
        items << item->text() + " " + item->shortcut().toString();
    EXPECT_EQ(items, (QStringList{"Find... Ctrl+F", "Time Stamps ", "Raw ", "Hex ", "Sent Lines ",
                                  "Speak New Lines ", " ", "Larger Text Ctrl++",
                                  "Smaller Text Ctrl+-", "Normal Text Size Ctrl+0"}));
    EXPECT_TRUE(form->findChild<QAction*>("TimeStamps")->isCheckable());
    EXPECT_FALSE(form->findChild<QAction*>("TimeStamps")->isChecked());
    EXPECT_TRUE(form->findChild<QAction*>("SentLines")->isCheckable());
    EXPECT_FALSE(form->findChild<QAction*>("SentLines")->isChecked());
    EXPECT_TRUE(form->findChild<QAction*>("SpeakNewLines")->isCheckable());
    EXPECT_TRUE(form->findChild<QAction*>("SpeakNewLines")->isChecked());
    EXPECT_FALSE(bar()->isVisible());
}

// The text size keys are the window's: they work wherever the focus is and type nothing into a
// field. Each case starts from the size given by the View menu's own items.
TEST_F(ViewMenu, TextSizeKeysWorkFromEveryFocusAndTypeNothing) {
    startWith("hello\n");
    QAction* larger = form->findChild<QAction*>("LargerText");
    QAction* normal = form->findChild<QAction*>("NormalTextSize");
    QLineEdit* sendField = form->findChild<QLineEdit*>("SendField");
    ASSERT_TRUE(sendField);
    QTest::keyClicks(sendField, "typed");
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(field(), "hel");
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int largerFirst; // Larger Text steps before the key
        int pixels;
    } cases[] = {
        {"Ctrl+Plus", Qt::Key_Plus, Qt::ControlModifier, 0, 16},
        {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, 0, 16},
        {"Ctrl+keypad Plus", Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 0, 16},
        {"Ctrl+Minus", Qt::Key_Minus, Qt::ControlModifier, 0, 13},
        {"Ctrl+keypad Minus", Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 0, 13},
        {"Ctrl+0", Qt::Key_0, Qt::ControlModifier, 3, 14},
        {"Ctrl+keypad 0", Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier, 3, 14},
    };
    for (QWidget* focus :
         {static_cast<QWidget*>(sendField), static_cast<QWidget*>(log()),
          static_cast<QWidget*>(field()), static_cast<QWidget*>(form->ComboBox3())}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << " in " << focus->objectName().toStdString());
            normal->trigger();
            for (int k = 0; k < c.largerFirst; ++k)
                larger->trigger();
            focus->setFocus();
            ASSERT_TRUE(focus->hasFocus());
            QTest::keyClick(focus, c.key, c.modifiers);
            EXPECT_EQ(log()->font().pixelSize(), c.pixels);
            EXPECT_TRUE(focus->hasFocus());
        }
    }
    EXPECT_EQ(sendField->text(), "typed");
    EXPECT_EQ(field()->text(), "hel");
    EXPECT_EQ(form->ComboBox3()->currentText(), "9600");
}

// From 14 up to 48 and down to 8 in steps, the item that would pass a bound greyed; the size
// survives a change of theme and is not saved: the next start is at 14 again.
TEST_F(ViewMenu, TextSizeStepsWithinItsBoundsSurvivesAThemeAndIsNotSaved) {
    settings.writeFile("[Setting]\nColor=0\n");
    form = makeWindow();
    ASSERT_TRUE(showActive(*form));
    log()->setFocus();
    QAction* larger = form->findChild<QAction*>("LargerText");
    QAction* smaller = form->findChild<QAction*>("SmallerText");
    const QString family = log()->font().family();
    EXPECT_EQ(log()->font().pixelSize(), 14);
    const auto walk = [&](Qt::Key key) {
        QList<int> sizes{log()->font().pixelSize()};
        for (int k = 0; k < 30; ++k) {
            QTest::keyClick(log(), key, Qt::ControlModifier);
            if (log()->font().pixelSize() != sizes.last())
                sizes.append(log()->font().pixelSize());
        }
        return sizes;
    };
    const QList<int> up = walk(Qt::Key_Plus);
    EXPECT_EQ(up.last(), 48);
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    EXPECT_FALSE(larger->isEnabled());
    EXPECT_TRUE(smaller->isEnabled());
    const QList<int> down = walk(Qt::Key_Minus);
    EXPECT_EQ(down.last(), 8);
    EXPECT_TRUE(larger->isEnabled());
    EXPECT_FALSE(smaller->isEnabled());
    QTest::keyClick(log(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(log()->font().pixelSize(), 14);
    EXPECT_TRUE(larger->isEnabled() && smaller->isEnabled());

    QTest::keyClick(log(), Qt::Key_Plus, Qt::ControlModifier);
    for (const char* theme : {"BsBlue", "BSWhite", "BsBlack"}) {
        SCOPED_TRACE(theme);
        choose(*form, theme);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(log()->font().pixelSize(), 16);
        EXPECT_EQ(log()->font().family(), family);
    }
    const QByteArray saved = settings.readFile();
    QTest::keyClick(log(), Qt::Key_Plus, Qt::ControlModifier);
    form.reset();
    EXPECT_EQ(settings.readFile(), saved);
    form = makeWindow();
    EXPECT_EQ(log()->font().pixelSize(), 14);
}

TEST_F(ViewMenu, FindGoesUpFromTheEndFirstThenOnWithWrapsAndCounts) {
    startWith("hit one\nmiss\nhit two\nHIT three\n");
    find("hit");
    EXPECT_EQ(log()->selectedText(), "HIT") << "following the end: the newest match first";
    EXPECT_EQ(bar()->status(), "3 of 3");
    // The newest match is the last of three, so going on wraps to the first.
    key(Qt::Key_F3);
    EXPECT_EQ(log()->lineText(log()->caret().line), "hit one");
    EXPECT_EQ(bar()->status(), "1 of 3");
    EXPECT_EQ(bar()->wrapCue(), "Continued from the top");
    key(Qt::Key_Return);
    EXPECT_EQ(log()->lineText(log()->caret().line), "hit two");
    EXPECT_EQ(bar()->wrapCue(), "");
    // Backwards from the second match to the first, then once more, which wraps to the third.
    key(Qt::Key_Return, Qt::ShiftModifier);
    key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(log()->lineText(log()->caret().line), "HIT three");
    EXPECT_EQ(bar()->status(), "3 of 3");
    EXPECT_EQ(bar()->wrapCue(), "Continued from the bottom");

    // Changing the option searches again without a key: the current match "HIT" no longer counts,
    // and the choice moves to the last of the two that are left.
    form->findChild<QCheckBox*>("MatchCase")->click();
    settleSearch();
    EXPECT_EQ(bar()->status(), "2 of 2") << "with case, HIT is no match";
    EXPECT_EQ(log()->lineText(log()->caret().line), "hit two");
}

TEST_F(ViewMenu, FindStartsAtTheCaretWhenTheUserHasScrolledAway) {
    QByteArray lines;
    for (int i = 0; i < 100; ++i)
        lines += "line " + QByteArray::number(i) + (i % 40 == 5 ? " hit\n" : "\n");
    startWith(lines);
    log()->setFocus();
    // Moves the caret to the start and stops following the end, so the search has to go down from
    // the caret.
    QTest::keyClick(log(), Qt::Key_Home, Qt::ControlModifier);
    find("hit");
    EXPECT_EQ(log()->lineText(log()->caret().line), "line 5 hit");
    EXPECT_EQ(bar()->status(), "1 of 3");
    QTest::keyClick(field(), Qt::Key_Escape);
    log()->verticalScrollBar()->setValue(40); // one row a line
    // Types nothing: the field still holds "hit", and opening the bar is enough to search again.
    find("");
    EXPECT_EQ(log()->lineText(log()->caret().line), "line 45 hit")
        << "the caret was not on screen: from the first line on screen";
}

TEST_F(ViewMenu, AMatchInAWrappedLineIsSelectedAndOnScreen) {
    // 306 characters, meant to be too long for one row of the window, with the match well away
    // from both ends.
    const QByteArray wrapped = QByteArray(150, '.') + "needle" + QByteArray(150, '.');
    startWith("before\n" + wrapped + "\nafter\n");
    find("needle");
    EXPECT_EQ(log()->selectedText(), "needle");
    // The anchor is where the selection starts. Its rectangle is compared with that of the first
    // character of the same line, and an empty one would mean that the match is off screen.
    const QRect start = log()->characterRect(log()->anchor());
    const QRect lineStart = log()->characterRect({log()->anchor().line, 0});
    ASSERT_FALSE(start.isEmpty());
    EXPECT_GT(start.top(), lineStart.top()) << "on a later row of its line";
    EXPECT_EQ(bar()->status(), "1 of 1");
}

TEST_F(ViewMenu, NotFoundSaysSoAndClearsTheSelection) {
    startWith("alpha\nbeta\n");
    find("alp");
    EXPECT_EQ(log()->selectedText(), "alp");
    // Added to what is there, so the search is now for "alpz".
    QTest::keyClicks(field(), "z");
    settleSearch();
    EXPECT_EQ(bar()->status(), "No matches");
    EXPECT_FALSE(log()->hasSelection());
}

TEST_F(ViewMenu, TheCountGrowsWhileLinesArrive) {
    startWith("temp=20\ntemp=21\nquiet\n");
    find("temp");
    EXPECT_EQ(bar()->status(), "2 of 2");
    // Two more matches arrive below the current one, so its number stays 2 while the total becomes
    // 4.
    receive("temp=22\nquiet\ntemp=23\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar()->status() == "2 of 4"; }, 5000))
        << bar()->status().toStdString();
    // The search goes on into lines that arrived after it was begun.
    key(Qt::Key_F3);
    EXPECT_EQ(log()->lineText(log()->caret().line), "temp=22");
    EXPECT_EQ(bar()->status(), "3 of 4");
}

TEST_F(ViewMenu, EscapeGivesTheLogTheFocusAndCtrlCCopiesTheMatch) {
    startWith("first line\nthe match is here\nlast line\n");
    find("match is");
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_TRUE(log()->hasFocus());
    EXPECT_TRUE(log()->highlight().isEmpty()) << "the other matches are no longer marked";
    // The selection has to survive lines added after it, or Ctrl+C would copy something else.
    receive("more after the find\n");
    QTest::keyClick(log(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "match is");
}

TEST_F(ViewMenu, TimeStampsPrefixReceivedLinesOnly) {
    setArrivalTime(QTime(9, 5, 7, 31));
    startWith("before the switch\n");
    setArrivalTime(QTime(9, 5, 8, 0));
    // The line begins at second 8 and ends at second 9. Its stamp has to be that of "par", while
    // the empty line after it begins with its own newline and gets 09.999.
    receive("par");
    setArrivalTime(QTime(9, 5, 9, 999));
    receive("tial\n\n");
    EXPECT_EQ(logLines(*form),
              (QStringList{"", "Open Com Port " + kStamp, "before the switch", "partial", ""}));
    // The stamps appear on lines received while they were off, so arrival times are recorded all
    // the time and the menu item just shows or hides them.
    choose(*form, "TimeStamps");
    EXPECT_EQ(logLines(*form),
              (QStringList{"", "Open Com Port " + kStamp, "09:05:07.031  before the switch",
                           "09:05:08.000  partial", "09:05:09.999  "}))
        << "a line is stamped with its first byte";
    clickStartStop(*form);
    // The first five lines are those checked above; the ones Stop adds carry no arrival time
    // although stamps are on.
    EXPECT_EQ(logLines(*form).mid(5), (QStringList{"Close Com Port " + kStamp, "", ""}))
        << "Stop's lines are the program's own";
    choose(*form, "TimeStamps");
    EXPECT_EQ(logLines(*form)[2], "before the switch");
}

TEST_F(ViewMenu, TimeStampsAreOffAtEveryStartAndNotSaved) {
    board.installAs("ttyACM0");
    {
        // The first window is destroyed at the end of this block, so the second has the settings
        // file and no living window to learn from.
        auto first = makeWindow();
        choose(*first, "TimeStamps");
        ASSERT_TRUE(first->findChild<QAction*>("TimeStamps")->isChecked());
        clickStartStop(*first);
        clickStartStop(*first);
    }
    // The whole file is compared, so a key added for the time stamps would fail the test.
    EXPECT_EQ(settings.readFile(), "[Setting]\nDrive=0\nRate=0\n");
    auto second = makeWindow();
    EXPECT_FALSE(second->findChild<QAction*>("TimeStamps")->isChecked());
    EXPECT_FALSE(second->Memo1()->arrivalTimesShown());
}

// With a screen reader listening: what the board replies while the send field has the focus is
// handed to the screen reader to say, once it pauses; not while Speak New Lines is off, which is
// on at every start and not saved. Ctrl+Shift+N says the newest line from anywhere.
TEST_F(ViewMenu, SpeakNewLinesFromTheSendFieldAndTheNewestLineKey) {
    ASSERT_TRUE(switchAccessibility(true));
    std::vector<QString> said;
    board.installAs("ttyACM0");
    form = makeWindow();
    QObject::connect(form->announcer(), &Announcer::announced, form.get(),
                     [&](const QString& text) { said.push_back(text); });
    ASSERT_TRUE(showActive(*form));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(log());
    ASSERT_NE(face, nullptr);
    face->textInterface()->characterCount(); // the screen reader reads the log once
    QLineEdit* sendField = form->sendRow()->field();
    sendField->setFocus();
    ASSERT_TRUE(sendField->hasFocus());
    // What the window says next (the board's lines, the key's line), with the window's own
    // messages (Start's label, the state) passed over.
    const auto saidNext = [&]() -> QString {
        for (;;) {
            const size_t count = said.size();
            if (!QTest::qWaitFor([&] { return said.size() > count; }, 15000))
                return QStringLiteral("(nothing said)");
            const QString text = said.back();
            if (!text.startsWith(QStringLiteral("Stop.")) &&
                !text.startsWith(QStringLiteral("Start.")))
                return text;
        }
    };
    clickStartStop(*form);
    EXPECT_TRUE(saidNext().startsWith(QStringLiteral("Open Com Port ")));

    receive("reply 1\nreply 2\n");
    EXPECT_EQ(saidNext(), QStringLiteral("reply 1\nreply 2"));
    choose(*form, "SpeakNewLines");
    EXPECT_FALSE(form->findChild<QAction*>("SpeakNewLines")->isChecked());
    receive("unheard\n");
    choose(*form, "SpeakNewLines");
    receive("heard\n");
    EXPECT_EQ(saidNext(), QStringLiteral("heard"));

    receive("partial");
    QTest::keyClick(sendField, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(saidNext(), QStringLiteral("partial"));
    EXPECT_EQ(sendField->text(), QString()) << "the key types nothing";
    // What the log hands over is said only while the send field has the focus (in the log, the
    // screen reader speaks the log's own changes).
    LogSpeech* speech = LogSpeech::of(log());
    form->Button1()->setFocus();
    emit speech->sayElsewhere(QStringLiteral("not here"));
    sendField->setFocus();
    emit speech->sayElsewhere(QStringLiteral("here"));
    EXPECT_EQ(saidNext(), QStringLiteral("here"));

    clickStartStop(*form); // Stop ends the log with empty lines, and says so
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return said.back().contains(QStringLiteral("Stopped")); }, 15000));
    const QStringList lines = logLines(*form);
    ASSERT_EQ(lines.last(), QString());
    QTest::keyClick(log(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    const auto newest = std::find_if(lines.rbegin(), lines.rend(),
                                     [](const QString& line) { return !line.isEmpty(); });
    ASSERT_NE(newest, lines.rend());
    EXPECT_EQ(saidNext(), *newest) << "the newest line that is not empty";

    choose(*form, "SpeakNewLines");
    form.reset();
    EXPECT_EQ(settings.readFile(), "[Setting]\nDrive=0\nRate=0\n");
    form = makeWindow();
    EXPECT_TRUE(form->findChild<QAction*>("SpeakNewLines")->isChecked());
    EXPECT_TRUE(LogSpeech::of(log())->newLinesSpoken());
    form.reset();
    EXPECT_TRUE(switchAccessibility(false));
}

// A board printing coloured trace lines: the log shows their text in colour; View > Raw shows
// every byte, sequences in caret notation; View > Hex shows each line's dump; one of the two at a
// time, the whole log at once, and neither is saved. A board that reset (Connected mbed) or a
// new Start begins in the theme's style again.
TEST_F(ViewMenu, RawAndHexShowEveryByteOfTheWholeLogAndAreNotSaved) {
    const QByteArray warn = "\x1b[2K\x1b[33m[WARN][main]: battery low\x1b[0m";
    startWith("\r" + warn + "\n\r\x1b[2K\x1b[31mno reset at the end\n");
    ASSERT_EQ(logLines(*form).mid(2),
              (QStringList{"[WARN][main]: battery low", "no reset at the end"}));
    const QStringList styled = logLines(*form);
    QAction* raw = form->findChild<QAction*>("Raw");
    QAction* hex = form->findChild<QAction*>("Hex");

    choose(*form, "Raw");
    EXPECT_TRUE(raw->isChecked());
    EXPECT_EQ(logLines(*form)[2], "^[[2K^[[33m[WARN][main]: battery low^[[0m");
    EXPECT_EQ(logLines(*form)[1], styled[1]) << "the program's own lines are as they were";
    choose(*form, "Hex");
    EXPECT_FALSE(raw->isChecked());
    EXPECT_TRUE(hex->isChecked());
    EXPECT_TRUE(logLines(*form)[2].startsWith("0000  1b 5b 32 4b 1b 5b 33 33  6d 5b 57 41"));
    choose(*form, "Hex");
    EXPECT_EQ(logLines(*form), styled);

    clickStartStop(*form);
    clickStartStop(*form);
    receive("still plain?\n");
    const LogView* view = log();
    EXPECT_EQ(logLines(*form).last(), "still plain?");
    EXPECT_TRUE(view->store()
                    .shownText(view->lineCount() - 1, LogTextMode::Styled)
                    .runs()
                    .front()
                    .style.isPlain())
        << "Open Com Port starts the board's style anew";
    EXPECT_EQ(settings.readFile(), "[Setting]\nDrive=0\nRate=0\n");
}

// A window title cut by the 1023-byte cap goes on being hidden on the line that carries on; the
// same bytes ended by the board one byte short of the cap show the rest of the title.
TEST_F(ViewMenu, ASequenceTheCapCutStaysHiddenOnTheNextLine) {
    startWith(QByteArray(1020, 'x') + "\x1b]0;a title\x07"
                                      "after the title\n");
    ASSERT_EQ(logLines(*form).mid(2), (QStringList{QString(1020, u'x'), "after the title"}));
    receive(QByteArray(1019, 'y') + "\x1b]0\n;a title\x07"
                                    "after\n");
    EXPECT_EQ(logLines(*form).mid(4), (QStringList{QString(1019, u'y'), ";a title^Gafter"}));
}

// Control bytes are copied, found and read aloud as the screen shows them, in caret notation, and
// never as the bytes themselves, which would act on a terminal the copy is pasted into: a control
// that starts no sequence, a sent line with a sequence (Sent Lines on), in every view.
TEST_F(ViewMenu, ControlBytesAreCopiedFoundAndReadAsTheScreenShowsThemInEveryView) {
    startWith("a\x01"
              "b\n");
    choose(*form, "SentLines");
    SendField* send = form->sendRow()->field();
    send->setText(QString::fromLatin1("a\x1b[31mred"));
    QTest::keyClick(send, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    QAccessibleTextInterface* reader =
        QAccessible::queryAccessibleInterface(log())->textInterface();
    ASSERT_NE(reader, nullptr);
    struct Case {
        const char* item; // the View item chosen, after the one before
        QStringList last; // the last two lines; empty: not spelt out (the dump)
    };
    const Case cases[] = {
        {nullptr, {"a^Ab", "> a^[[31mred"}}, {"Raw", {"a^Ab", "> a^[[31mred"}}, {"Hex", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item ? c.item : "styled");
        if (c.item)
            choose(*form, c.item);
        QTest::keyClick(log(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(log(), Qt::Key_C, Qt::ControlModifier);
        ASSERT_TRUE(
            QTest::qWaitFor([] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
        const QString copied = QGuiApplication::clipboard()->text();
        EXPECT_EQ(copied, log()->toPlainText());
        EXPECT_EQ(reader->text(0, reader->characterCount()), copied);
        if (!c.last.isEmpty()) {
            EXPECT_EQ(copied.split(u'\n').mid(2), c.last);
        }
        const bool bare = std::any_of(copied.begin(), copied.end(), [](QChar ch) {
            return (ch.unicode() < 0x20 && ch != u'\n') ||
                   (ch.unicode() >= 0x7f && ch.unicode() < 0xa0);
        });
        EXPECT_FALSE(bare) << qPrintable(copied);
        QGuiApplication::clipboard()->clear();
    }
    // Find selects what it found where it shows, and a copy and the screen reader agree on it.
    choose(*form, "Hex"); // back to the styled view
    find("b");
    const LogView::TextPos caret = log()->caret();
    EXPECT_EQ(caret.line, 2);
    EXPECT_EQ(caret.column, 4);
    QTest::keyClick(field(), Qt::Key_Escape);
    QTest::keyClick(log(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "b");
    int start = -1;
    int end = -1;
    reader->selection(0, &start, &end);
    EXPECT_EQ(reader->text(start, end), "b");
    EXPECT_EQ(reader->cursorPosition(), end);
    // A picture is found as it shows, and selected whole.
    field()->clear();
    find("^A");
    EXPECT_EQ(log()->caret(), (LogView::TextPos{2, 3}));
    QTest::keyClick(field(), Qt::Key_Escape);
    QTest::keyClick(log(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "^A");
}

// A full row of a dump (74 characters) fits the log at the window's size with Time Stamps off:
// its last character is on the row it starts on, and the next dump row starts the next row.
TEST_F(ViewMenu, AFullDumpRowFitsTheLogAtTheWindowsSize) {
    startWith(QByteArray(40, 'x') + "\n");
    choose(*form, "Hex");
    QCoreApplication::sendPostedEvents();
    const int line = log()->lineCount() - 1;
    ASSERT_EQ(log()->lineText(line).indexOf(u'\n'), 74);
    const QRect first = log()->characterRect({line, 0});
    const QRect last = log()->characterRect({line, 73});
    const QRect next = log()->characterRect({line, 75});
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(last.top(), first.top()) << "the row's end wrapped";
    EXPECT_EQ(next.top(), first.bottom() + 1);
}

// A copy of a long log says in the status bar how far it has got; LogClear cancels it and says so,
// and the note goes once the copy is on the clipboard.
TEST_F(ViewMenu, ALongCopyIsNotedInTheStatusBarAndLogClearCancelsIt) {
    startWith("first\n");
    for (int k = 0; k < 5000; ++k)
        log()->addLine("line " + QByteArray::number(k), 1);
    log()->flush();
    log()->copying()->setSliceMs(0); // many slices on any machine
    auto* note = form->findChild<QLabel*>("StatusNote");
    ASSERT_NE(note, nullptr);
    QGuiApplication::clipboard()->setText("before");
    for (const bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "cleared" : "copied");
        QTest::keyClick(log(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(log(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->text().startsWith("Copying the log: ")) << qPrintable(note->text());
        if (cleared) {
            form->findChild<QPushButton*>("LogClear")->click();
            EXPECT_EQ(note->text(), "Copy cancelled: LogClear");
            EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !log()->copying()->running(); }, 60000));
            EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith("line 4999"));
            EXPECT_FALSE(note->isVisible());
            QGuiApplication::clipboard()->setText("before");
        }
    }
}

} // namespace
