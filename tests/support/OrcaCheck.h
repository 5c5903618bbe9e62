#pragma once

// The Orca check: the real window on a desktop of the test program's own (HeadlessDesktop), a
// board on a pseudo-terminal installed as its serial port, and Orca listening. A case presses keys
// as a person does and waits for what Orca says, read back from its debug log:
//
//     TEST_F(OrcaHears, SomethingWhole) {
//         focusOn("SendField");
//         type("help");
//         press({"shift+Tab", "Tab"});
//         EXPECT_TRUE(hears("help selected"));
//     }
//
// What a case listens to starts at its last press() or type() (or listen(), for what comes
// without a key), so an utterance of an earlier step never answers a later one:
//
//         focusOn("Button1");
//         press({"space"});                       // Start
//         listen();
//         ASSERT_TRUE(board.send("ok\r\n"));      // a line from the board
//         EXPECT_TRUE(hears("..."));
//
// Orca runs for the whole test program, each case with a window of its own. Every wait is for a
// condition, with a limit generous enough for a machine that runs the whole suite beside it; a case
// that fails waits the limit out and then lists all it heard.

#include "ConsoleFixture.h"
#include "PtyBoard.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>

class HeadlessDesktop;

class OrcaCheck : public ConsoleFixture {
public:
    // The desktop every case runs on, built by the test program's main before its application.
    static void useDesktop(const HeadlessDesktop* desktop);

protected:
    static constexpr int kHearingLimitMs = 20'000;

    // The board installed as ttyACM0 (COM1), the window shown with the focus, once Orca has
    // spoken what has the focus.
    void SetUp() override;
    void TearDown() override;

    // Presses each key in turn as a person does (down, about 90 ms, up), named as xdotool names
    // them: "Tab", "shift+Tab", "ctrl+f", "Up", "F10", "Return".
    void press(const QStringList& keys);
    // Presses the key of each character of `text` in turn, as press() does.
    void type(const QString& text);
    // What Orca says from now on is what hears() looks at.
    void listen();
    // Gives the focus to the window's control named `objectName` (which has it not) and waits
    // until Orca has spoken it (an utterance that starts with its accessible name).
    void focusOn(const char* objectName);

    // Whether Orca says `utterance`, whole, since the last press(), type() or listen(), waiting
    // for it up to the limit; the full stop Orca ends it with after a letter or digit (its pause)
    // may be left out. On failure it lists what Orca said.
    testing::AssertionResult hears(const QString& utterance);
    // The same for an utterance that `pattern` matches.
    testing::AssertionResult hearsMatching(const QRegularExpression& pattern);
    // What Orca said since the last press(), type() or listen(), one utterance an entry.
    QStringList heard() const;

    PtyBoard board;
    std::unique_ptr<TForm9> form;

private:
    testing::AssertionResult hearsWhere(const std::function<bool(const QString&)>& said,
                                        const QString& what);
    void runXdotool(const QStringList& arguments);

    qint64 listenFrom_ = 0; // a byte offset in Orca's log
};
