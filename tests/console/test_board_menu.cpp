// The Board menu on the real window with a pseudo-terminal board: the bytes its items send, the
// modem lines the board sees and the log's notes of them, a line the port refuses, and the items
// that wait for an open port.

#include "ConsoleFixture.h"
#include "LogView.h"
#include "PtyBoard.h"
#include "PtyModemLines.h"
#include "Sercado.h"
#include "environment.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

class BoardMenu : public ConsoleFixture {
protected:
    // A window watching the board's drive, started on the board.
    void start() {
        board.installAs("ttyACM0");
        form = makeWindow();
        watchBoardDrive(*form);
        clickStartStop(*form);
        ASSERT_TRUE(form->Sercado()->Connect());
    }

    QAction* item(const char* name) const {
        auto* found = form->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString lastLine() const { return logLines(*form).last(); }

    // The items that talk to the board, which wait for an open port: those of them enabled.
    QStringList enabledTalking() const {
        QStringList enabled;
        for (const QString& name : allTalking) {
            if (item(name.toLatin1().constData())->isEnabled())
                enabled << name;
        }
        return enabled;
    }
    const QStringList allTalking{"SendCtrlC",  "SendCtrlD", "SendEscape",
                                 "ResetBoard", "DTR",       "RTS"};

    PtyBoard board;
    std::unique_ptr<TForm9> form;
};

TEST_F(BoardMenu, ComesAfterViewWithItsItemsInGroups) {
    form = makeWindow();
    QStringList menus;
    for (QAction* menu : form->findChild<QMenuBar*>("MenuBar1")->actions())
        menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"LineControl", "Color", "View", "Board", "About"}));
    QStringList items;
    for (QAction* action : form->findChild<QMenu*>("BoardMenu")->actions())
        items << action->text() + (action->isCheckable() ? "[ ]" : "");
    EXPECT_EQ(items, (QStringList{"Send Ctrl+C", "Send Ctrl+D", "Send Escape", "", "Reset Board",
                                  "DTR[ ]", "RTS[ ]", "", "LogClear"}));
}

// Each byte goes alone, whatever line end the send row has chosen.
TEST_F(BoardMenu, SendItemsSendTheirControlByteAlone) {
    start();
    const struct {
        const char* item;
        QByteArray byte;
    } cases[] = {{"SendCtrlC", "\x03"}, {"SendCtrlD", "\x04"}, {"SendEscape", "\x1b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        choose(*form, c.item);
        EXPECT_EQ(board.receive(1000, 1), c.byte);
    }
    EXPECT_TRUE(board.receive(50, 1).isEmpty()) << "no line end after them";
    EXPECT_TRUE(errors.isEmpty());
}

// Disabled while the port is closed, as Send is: before Start, while the board is away, after
// Stop. LogClear stays enabled all the while.
TEST_F(BoardMenu, ItemsThatTalkToTheBoardWaitForAnOpenPort) {
    board.installAs("ttyACM0");
    form = makeWindow();
    watchBoardDrive(*form);
    EXPECT_EQ(enabledTalking(), QStringList{}) << "before Start";
    clickStartStop(*form);
    EXPECT_EQ(enabledTalking(), allTalking) << "monitoring";

    board.unplug();
    mounts.unmount(kBoardDrive);
    tick(*form);
    ASSERT_FALSE(form->Sercado()->Connect());
    EXPECT_EQ(enabledTalking(), QStringList{}) << "board away";
    EXPECT_FALSE(item("DTR")->isChecked());
    board.plugInAs("ttyACM0");
    mounts.mount(kBoardDrive);
    tick(*form);
    ASSERT_TRUE(form->Sercado()->Connect());
    EXPECT_EQ(enabledTalking(), allTalking) << "board back";

    clickStartStop(*form);
    EXPECT_EQ(enabledTalking(), QStringList{}) << "stopped";
    EXPECT_TRUE(item("LogClearItem")->isEnabled());
    // A handler run while closed, the way a queued trigger could, sends and notes nothing.
    const int lines = form->Memo1()->lineCount();
    form->SendByteClick(item("SendCtrlC"));
    form->ModemLineClick(item("DTR"));
    EXPECT_TRUE(board.receive(50, 1).isEmpty());
    EXPECT_EQ(form->Memo1()->lineCount(), lines);
    EXPECT_FALSE(item("DTR")->isChecked());
}

// The check items show the lines as the board sees them: as the opening set them, then each
// change at once, noted in the log with the time stamp; a reopen gives the opening's state again.
TEST_F(BoardMenu, DtrAndRtsSetTheLinesTheBoardSeesAndTheLogNotesEachChange) {
    PtyModemLines lines(board);
    start();
    EXPECT_EQ(lines.dtr(), true);
    EXPECT_EQ(lines.rts(), true);
    EXPECT_TRUE(item("DTR")->isChecked());
    EXPECT_TRUE(item("RTS")->isChecked());

    const struct {
        const char* item;
        bool dtr, rts;
        const char* note;
    } steps[] = {{"DTR", false, true, "DTR Off "},
                 {"RTS", false, false, "RTS Off "},
                 {"DTR", true, false, "DTR On "},
                 {"RTS", true, true, "RTS On "},
                 {"RTS", true, false, "RTS Off "}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.note);
        choose(*form, step.item);
        EXPECT_EQ(lines.dtr(), step.dtr);
        EXPECT_EQ(lines.rts(), step.rts);
        EXPECT_EQ(item("DTR")->isChecked(), step.dtr);
        EXPECT_EQ(item("RTS")->isChecked(), step.rts);
        EXPECT_EQ(lastLine(), step.note + kStamp);
    }
    EXPECT_TRUE(errors.isEmpty());

    clickStartStop(*form);
    EXPECT_EQ(lines.dtr(), false) << "Stop drops DTR";
    clickStartStop(*form);
    EXPECT_EQ(lines.dtr(), true) << "after a reopen";
    EXPECT_EQ(lines.rts(), true) << "after a reopen";
    EXPECT_TRUE(item("DTR")->isChecked());
    EXPECT_TRUE(item("RTS")->isChecked());
    EXPECT_EQ(lastLine(), "Open Com Port " + kStamp);
}

// The board that comes back after it was unplugged is opened anew: its lines are the opening's.
TEST_F(BoardMenu, ABoardThatComesBackHasTheLinesItsOpeningGave) {
    PtyModemLines lines(board);
    start();
    choose(*form, "RTS");
    ASSERT_EQ(lines.rts(), false);
    board.unplug();
    mounts.unmount(kBoardDrive);
    tick(*form);
    board.plugInAs("ttyACM1");
    mounts.mount(kBoardDrive);
    tick(*form);
    ASSERT_TRUE(form->Sercado()->Connect());
    EXPECT_EQ(lines.rts(), true);
    EXPECT_TRUE(item("RTS")->isChecked());
}

// The kernel's own refusal (a pseudo-terminal has no modem lines, as some adapters have not): the
// error box says which line and why, the item shows the line as it was, and the log notes nothing.
TEST_F(BoardMenu, ARefusedLineIsReportedAndTheItemShowsTheLineAsItIs) {
    start();
    const int lines = form->Memo1()->lineCount();
    choose(*form, "DTR");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].message, "DTR could not be dropped.");
    EXPECT_TRUE(errors[0].detail.startsWith(board.devicePath() + " refused it: "))
        << errors[0].detail.toStdString();
    EXPECT_TRUE(errors[0].detail.contains("Inappropriate ioctl for device"));
    EXPECT_TRUE(item("DTR")->isChecked());
    EXPECT_EQ(form->Memo1()->lineCount(), lines);
    // The port goes on as before.
    choose(*form, "SendCtrlC");
    EXPECT_EQ(board.receive(1000, 1), "\x03");
}

// Reset Board is the Reset button's action, LogClear the LogClear button's.
TEST_F(BoardMenu, ResetBoardAndLogClearAreTheButtonsActions) {
    start();
    QList<bool> breaks;
    platform::environment().breakSet = [&](int, bool on) { breaks.append(on); };
    choose(*form, "ResetBoard");
    EXPECT_EQ(lastLine(), "Reset Board " + kStamp);
    EXPECT_TRUE(QTest::qWaitFor([&] { return breaks.size() == 2; }, 5000));
    platform::environment().breakSet = {};
    EXPECT_EQ(breaks, (QList<bool>{true, false}));

    ASSERT_TRUE(board.send("ab"));
    ASSERT_TRUE(tickUntilLastLine(*form, "ab"));
    choose(*form, "LogClearItem");
    EXPECT_EQ(form->Memo1()->lineCount(), 0);
    ASSERT_TRUE(board.send("c"));
    ASSERT_TRUE(tickUntil(*form, [&] { return form->Memo1()->lineCount() > 0; }));
    EXPECT_EQ(logLines(*form), QStringList{"abc"})
        << "the line arriving goes on, as after the button";
}

// A screen reader finds the items by their names, the modem lines as check items with their state.
TEST_F(BoardMenu, AScreenReaderReadsTheItemsAndTheLinesState) {
    start();
    auto* menu = form->findChild<QMenu*>("BoardMenu");
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(reading, nullptr);
    QStringList heard;
    for (int i = 0; i < reading->childCount(); ++i) {
        QAccessibleInterface* child = reading->child(i);
        const QAccessible::State state = child->state();
        QString said = child->text(QAccessible::Name);
        if (state.checkable)
            said += state.checked ? " checked" : " not checked";
        if (state.disabled)
            said += " dimmed";
        heard << said;
    }
    EXPECT_TRUE(heard.contains("DTR checked")) << heard.join(", ").toStdString();
    EXPECT_TRUE(heard.contains("RTS checked")) << heard.join(", ").toStdString();
    EXPECT_TRUE(heard.contains("Send Ctrl+C")) << heard.join(", ").toStdString();
    clickStartStop(*form);
    for (int i = 0; i < reading->childCount(); ++i) {
        QAccessibleInterface* child = reading->child(i);
        if (child->text(QAccessible::Name) == "DTR") {
            EXPECT_TRUE(child->state().disabled);
        }
    }
}

} // namespace
