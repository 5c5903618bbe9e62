// What a blind user hears of the log, through Orca itself: its lines read whole, the board's
// lines spoken as they arrive (and not while Speak New Lines is off), and View > Hex row by row.
// A program of its own, with a desktop of its own.

#include "LogView.h"
#include "OrcaCheck.h"

#include <QAction>
#include <QPushButton>

namespace {

class OrcaHearsTheLog : public OrcaCheck {
protected:
    // Monitoring, the board's bytes in the log, the log focused at its end, once Orca has
    // spoken it as a terminal: `lastLine`, the line at the caret.
    void startWith(const QByteArray& bytes, const QString& lastLine) {
        // Wide enough that a dump row is one row on screen, so Up goes from row to row.
        form->resize(1000, form->height());
        form->Button1()->click();
        ASSERT_TRUE(board.send(bytes));
        ASSERT_TRUE(tickUntil(*form, [&] { return board.waitingAtProgram() == 0; }));
        listen();
        form->Memo1()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(hears(lastLine + u'.'));
    }
    // Orca says `text` as a terminal's output (with the voice it chose for it).
    testing::AssertionResult hearsOutput(const QString& text) {
        return hearsMatching(
            QRegularExpression(u'^' + QRegularExpression::escape(text) + uR"((?:'\[.*\])?$)"_qs,
                               QRegularExpression::DotMatchesEverythingOption));
    }
    void choose(const char* item) { ConsoleFixture::choose(*form, item); }
    // What the board prints from now on, as it comes without a key.
    void boardPrints(const QByteArray& bytes) {
        listen();
        ASSERT_TRUE(board.send(bytes));
    }
};

// One case, as the desktop takes its time to hear a second window: Up and Down read each line to
// its last character; while the caret is at the end what the board prints is spoken, each line
// once, a prompt left unfinished too, and nothing while Speak New Lines is off; in View > Hex
// each Up reads one row of a dump, not the whole dump again; the reply to a command typed in the
// send field is heard there.
TEST_F(OrcaHearsTheLog, LinesWholeTheBoardSpokenAndHexRowByRow) {
    startWith("Hello from board\nnew line D\n", QStringLiteral("new line D"));
    press({"Up"});
    EXPECT_TRUE(hears("Hello from board"));
    press({"Down"});
    EXPECT_TRUE(hears("new line D"));
    press({"ctrl+End"}); // follows the end again

    boardPrints("Connected mbed\n");
    EXPECT_TRUE(hearsOutput("Connected mbed"));
    boardPrints("reply one\nreply two\n> ");
    EXPECT_TRUE(hearsOutput("reply one\nreply two\n> ")) << "a prompt left unfinished is spoken";
    choose("SpeakNewLines");
    boardPrints("\nunheard\n");
    ASSERT_TRUE(tickUntil(*form, [&] { return board.waitingAtProgram() == 0; }));
    form->Memo1()->flush();
    choose("SpeakNewLines");
    boardPrints("forty bytes of text, in three dump rows\n");
    EXPECT_TRUE(hearsOutput("forty bytes of text, in three dump rows"));
    for (const QString& said : heard())
        EXPECT_FALSE(said.contains(QStringLiteral("unheard"))) << said.toStdString();

    choose("Hex");
    press({"Up"});
    const QRegularExpression middleRow(QStringLiteral("^0+10 "));
    EXPECT_TRUE(hearsMatching(middleRow));
    const QRegularExpression otherRow(QStringLiteral("0+(00|20) "));
    for (const QString& said : heard()) {
        const bool both = middleRow.match(said).hasMatch() && otherRow.match(said).hasMatch();
        EXPECT_FALSE(both) << said.toStdString();
    }
    choose("Hex");

    // A command typed in the send field, and the board's reply heard there.
    focusOn("SendField");
    type("help");
    press({"Return"});
    boardPrints("Commands: reset, status\n");
    EXPECT_TRUE(hears("notification Commands: reset, status"));
}

} // namespace
