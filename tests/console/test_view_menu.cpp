// The View menu: find in the log (the bar under it, as the user types and presses keys), and the
// arrival times of received lines, on the real window with a pseudo-terminal board.

#include "AccessibilitySwitch.h"
#include "Announcer.h"
#include "ConsoleFixture.h"
#include "FindBar.h"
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
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

class ViewMenu : public ConsoleFixture {
protected:
    // A started window, shown and active, that has received `bytes`.
    void startWith(const QByteArray& bytes) {
        board.installAs("ttyACM0");
        form = makeWindow();
        ASSERT_TRUE(showActive(*form));
        clickStartStop(*form);
        receive(bytes);
    }
    void receive(const QByteArray& bytes) {
        ASSERT_TRUE(board.send(bytes));
        ASSERT_TRUE(tickUntil(*form, [&] { return board.waitingAtProgram() == 0; }));
        QCoreApplication::sendPostedEvents();
    }
    LogView* log() { return form->Memo1(); }
    QLineEdit* field() { return form->findChild<QLineEdit*>("FindText"); }
    FindBar* bar() { return form->findBar(); }
    // Ctrl+F and the text typed, then the search's outcome.
    void find(const QString& text) {
        QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(field()->hasFocus());
        QTest::keyClicks(field(), text);
        settleSearch();
    }
    // Waits, within a limit, until the bar shows the outcome of the search and of the count.
    void settleSearch() {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !bar()->searching() && !bar()->status().isEmpty(); }, 5000))
            << bar()->status().toStdString();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        settleSearch();
    }

    PtyBoard board;
    std::unique_ptr<TForm9> form;
};

TEST_F(ViewMenu, ComesBetweenColorAndAboutWithFindTimeStampsRawHexAndSentLines) {
    form = makeWindow();
    QStringList menus;
    for (QAction* menu : form->findChild<QMenuBar*>("MenuBar1")->actions())
        menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"LineControl", "Color", "View", "About"}));
    QStringList items;
    for (QAction* item : form->findChild<QMenu*>("ViewMenu")->actions())
        items << item->text() + " " + item->shortcut().toString();
    EXPECT_EQ(items, (QStringList{"Find... Ctrl+F", "Time Stamps ", "Raw ", "Hex ", "Sent Lines ",
                                  "Speak New Lines "}));
    EXPECT_TRUE(form->findChild<QAction*>("TimeStamps")->isCheckable());
    EXPECT_FALSE(form->findChild<QAction*>("TimeStamps")->isChecked());
    EXPECT_TRUE(form->findChild<QAction*>("SentLines")->isCheckable());
    EXPECT_FALSE(form->findChild<QAction*>("SentLines")->isChecked());
    EXPECT_TRUE(form->findChild<QAction*>("SpeakNewLines")->isCheckable());
    EXPECT_TRUE(form->findChild<QAction*>("SpeakNewLines")->isChecked());
    EXPECT_FALSE(bar()->isVisible());
}

TEST_F(ViewMenu, FindGoesUpFromTheEndFirstThenOnWithWrapsAndCounts) {
    startWith("hit one\nmiss\nhit two\nHIT three\n");
    find("hit");
    EXPECT_EQ(log()->selectedText(), "HIT") << "following the end: the newest match first";
    EXPECT_EQ(bar()->status(), "3 of 3");
    key(Qt::Key_F3);
    EXPECT_EQ(log()->lineText(log()->caret().line), "hit one");
    EXPECT_EQ(bar()->status(), "1 of 3");
    EXPECT_EQ(bar()->wrapCue(), "Continued from the top");
    key(Qt::Key_Return);
    EXPECT_EQ(log()->lineText(log()->caret().line), "hit two");
    EXPECT_EQ(bar()->wrapCue(), "");
    key(Qt::Key_Return, Qt::ShiftModifier);
    key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(log()->lineText(log()->caret().line), "HIT three");
    EXPECT_EQ(bar()->status(), "3 of 3");
    EXPECT_EQ(bar()->wrapCue(), "Continued from the bottom");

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
    QTest::keyClick(log(), Qt::Key_Home, Qt::ControlModifier);
    find("hit");
    EXPECT_EQ(log()->lineText(log()->caret().line), "line 5 hit");
    EXPECT_EQ(bar()->status(), "1 of 3");
    QTest::keyClick(field(), Qt::Key_Escape);
    log()->verticalScrollBar()->setValue(40); // one row a line
    find("");
    EXPECT_EQ(log()->lineText(log()->caret().line), "line 45 hit")
        << "the caret was not on screen: from the first line on screen";
}

TEST_F(ViewMenu, AMatchInAWrappedLineIsSelectedAndOnScreen) {
    const QByteArray wrapped = QByteArray(150, '.') + "needle" + QByteArray(150, '.');
    startWith("before\n" + wrapped + "\nafter\n");
    find("needle");
    EXPECT_EQ(log()->selectedText(), "needle");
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
    QTest::keyClicks(field(), "z");
    settleSearch();
    EXPECT_EQ(bar()->status(), "No matches");
    EXPECT_FALSE(log()->hasSelection());
}

TEST_F(ViewMenu, TheCountGrowsWhileLinesArrive) {
    startWith("temp=20\ntemp=21\nquiet\n");
    find("temp");
    EXPECT_EQ(bar()->status(), "2 of 2");
    receive("temp=22\nquiet\ntemp=23\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar()->status() == "2 of 4"; }, 5000))
        << bar()->status().toStdString();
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
    receive("more after the find\n");
    QTest::keyClick(log(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "match is");
}

TEST_F(ViewMenu, TimeStampsPrefixReceivedLinesOnly) {
    setArrivalTime(QTime(9, 5, 7, 31));
    startWith("before the switch\n");
    setArrivalTime(QTime(9, 5, 8, 0));
    receive("par");
    setArrivalTime(QTime(9, 5, 9, 999));
    receive("tial\n\n");
    EXPECT_EQ(logLines(*form),
              (QStringList{"", "Open Com Port " + kStamp, "before the switch", "partial", ""}));
    choose(*form, "TimeStamps");
    EXPECT_EQ(logLines(*form),
              (QStringList{"", "Open Com Port " + kStamp, "09:05:07.031  before the switch",
                           "09:05:08.000  partial", "09:05:09.999  "}))
        << "a line is stamped with its first byte";
    clickStartStop(*form);
    EXPECT_EQ(logLines(*form).mid(5), (QStringList{"Close Com Port " + kStamp, "", ""}))
        << "Stop's lines are the program's own";
    choose(*form, "TimeStamps");
    EXPECT_EQ(logLines(*form)[2], "before the switch");
}

TEST_F(ViewMenu, TimeStampsAreOffAtEveryStartAndNotSaved) {
    board.installAs("ttyACM0");
    {
        auto first = makeWindow();
        choose(*first, "TimeStamps");
        ASSERT_TRUE(first->findChild<QAction*>("TimeStamps")->isChecked());
        clickStartStop(*first);
        clickStartStop(*first);
    }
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
    EXPECT_EQ(logLines(*form)[2], QString::fromLatin1(warn));
    EXPECT_EQ(logLines(*form)[1], styled[1]) << "the program's own lines are as they were";
    choose(*form, "Hex");
    EXPECT_FALSE(raw->isChecked());
    EXPECT_TRUE(hex->isChecked());
    EXPECT_TRUE(logLines(*form)[2].startsWith("00000000  1b 5b 32 4b 1b 5b 33 33  6d 5b 57 41"));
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
    EXPECT_EQ(logLines(*form).mid(4), (QStringList{QString(1019, u'y'), ";a title\x07"
                                                                        "after"}));
}

} // namespace
