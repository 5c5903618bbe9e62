// What a blind user hears of the window, through Orca itself, keyboard only.

#include "FindBar.h"
#include "LogView.h"
#include "OrcaCheck.h"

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
        EXPECT_TRUE(hears("help selected."));
    }
}

// A change that the focus does not show is said as a notification: Start's new label and the
// state it brings, the board going, find's status as the user types and moves on.
TEST_F(OrcaHears, TheNewsOfStartStopAndTheBoard) {
    focusOn("Button1");
    press({"space"});
    EXPECT_TRUE(hears("notification Stop. Monitoring."));
    listen();
    board.hangUp();
    EXPECT_TRUE(hears("notification Board away."));
    press({"space"});
    EXPECT_TRUE(hears("notification Start. Stopped."));
}

TEST_F(OrcaHears, TheFirstCtrlFAsTheFindField) {
    focusOn("Memo1");
    press({"ctrl+f"});
    EXPECT_TRUE(hears("Find text."));
}

TEST_F(OrcaHears, FindsStatus) {
    for (int i = 0; i < 5; ++i)
        form->Memo1()->addLine("abc");
    focusOn("Memo1");
    press({"ctrl+f"});
    type("abc");
    EXPECT_TRUE(hears("notification 5 of 5."));
    press({"Return"});
    EXPECT_TRUE(hears("notification 1 of 5."));
    type("x");
    EXPECT_TRUE(hears("notification No matches."));
}

} // namespace
