// What a blind user hears of the window, through Orca itself, keyboard only.

#include "FindBar.h"
#include "LogView.h"
#include "OrcaCheck.h"

#include <QComboBox>
#include <QRegularExpression>

namespace {

using OrcaHears = OrcaCheck;

// Tabbed to, a field reads its text (which Tab selects), all of it.
TEST_F(OrcaHears, EachFieldWhole) {
    form->findBar()->open();
    for (const char* field : {"SendField", "FindText"}) {
        SCOPED_TRACE(field);
        focusOn(field);
        type("help");
        press({"shift+Tab", "Tab"});
        EXPECT_TRUE(hears("help selected"));
    }
}

// A change that the focus does not show is said as a notification: Start's new label and the
// state it brings, the board going, find's status as the user types and moves on.
TEST_F(OrcaHears, TheNewsOfStartStopAndTheBoard) {
    focusOn("Button1");
    press({"space"});
    EXPECT_TRUE(hears("notification Stop. Monitoring"));
    listen();
    board.hangUp();
    EXPECT_TRUE(hears("notification Board away"));
    press({"space"});
    EXPECT_TRUE(hears("notification Start. Stopped"));
}

TEST_F(OrcaHears, TheFirstCtrlFAsTheFindField) {
    focusOn("Memo1");
    press({"ctrl+f"});
    EXPECT_TRUE(hears("Find text"));
}

TEST_F(OrcaHears, FindsStatus) {
    for (int i = 0; i < 5; ++i)
        form->Memo1()->addLine("abc");
    focusOn("Memo1");
    press({"ctrl+f"});
    type("abc");
    EXPECT_TRUE(hears("notification 5 of 5"));
    press({"Return"});
    EXPECT_TRUE(hears("notification 1 of 5"));
    type("x");
    EXPECT_TRUE(hears("notification No matches"));
}

// Up and Down on a closed list change its entry, and say the new one.
TEST_F(OrcaHears, ClosedListsSayTheirNewEntry) {
    PtyBoard second;
    second.installInto(board.tree(), "ttyACM1");
    form->ComboBox2Popup(nullptr); // the port list as it is before it opens
    for (const char* name : {"ComboBox3", "ComboBox2", "LineEnd", "ComboBox1"}) {
        SCOPED_TRACE(name);
        auto* list = form->findChild<QComboBox*>(name);
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->count(), 1);
        list->setCurrentIndex(0);
        focusOn(name);
        press({"Down"});
        ASSERT_EQ(list->currentIndex(), 1);
        EXPECT_TRUE(hears("notification " + list->currentText()));
    }
}

// In Hex a wrong text is said as it is typed, and so is Enter's refusal of it.
TEST_F(OrcaHears, WrongHexAsItIsTyped) {
    focusOn("SendMode");
    press({"Down"});
    EXPECT_TRUE(hears("notification Hex"));
    press({"shift+Tab"});
    EXPECT_TRUE(hearsMatching(QRegularExpression("^Bytes to send in hex")));
    type("1b 5g");
    EXPECT_TRUE(hears("notification Not a hex digit: g, character 5"));
    press({"Return"});
    EXPECT_TRUE(hears("notification Not sent. Not a hex digit: g, character 5"));
}

// F10 opens the first menu; Left and Right go along the bar, each menu said by its name.
TEST_F(OrcaHears, TheMenuBarMenuByMenu) {
    focusOn("Memo1");
    press({"F10"});
    EXPECT_TRUE(hears("LineControl"));
    press({"Right"});
    EXPECT_TRUE(hears("Color"));
    press({"Right"});
    EXPECT_TRUE(hears("View"));
    press({"Left"});
    EXPECT_TRUE(hears("Color"));
    press({"Escape"});
}

// The Board menu's items by their names and the modem lines with their state; while the port is
// closed the keys pass over the items that wait for it, to LogClear.
TEST_F(OrcaHears, TheBoardMenuAndItsModemLines) {
    focusOn("Memo1");
    press({"F10", "Left", "Left"});
    EXPECT_TRUE(hears("Board"));
    press({"Down"});
    EXPECT_TRUE(hearsMatching(QRegularExpression("^LogClear")));
    press({"Escape", "Escape"});
    focusOn("Button1");
    press({"space"});
    ASSERT_TRUE(hears("notification Stop. Monitoring"));
    press({"F10", "Left", "Left", "Down"});
    EXPECT_TRUE(hearsMatching(QRegularExpression("^Send Ctrl\\+C")));
    press({"Down", "Down", "Down", "Down"});
    EXPECT_TRUE(hears("DTR checked"));
    press({"Down"});
    EXPECT_TRUE(hears("RTS checked"));
    press({"Escape", "Escape"});
}

} // namespace
