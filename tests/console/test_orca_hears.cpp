// What a blind user hears of the window, through Orca itself, keyboard only.

#include "FindBar.h"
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

} // namespace
