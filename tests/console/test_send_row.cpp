// Talking to the board from the real window, with a pseudo-terminal standing for the board: the
// send row, the history, pastes, a board that does not read, a board that goes and comes back,
// Reset, Sent Lines and the status bar, and the bytes typed in hex.

#include "Announcer.h"
#include "Captions.h"
#include "ConsoleFixture.h"
#include "LineAssembler.h"
#include "LineEncoding.h"
#include "LogView.h"
#include "PortSender.h"
#include "PtyBoard.h"
#include "SendField.h"
#include "SendRow.h"
#include "Sercado.h"
#include "StatusBarView.h"
#include "environment.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {

// The limit of a wait for what a big paste brings about; each wait ends as soon as it has.
constexpr int kLongWaitMs = 120000;

// Each test runs the real window against one pseudo-terminal board. Most begin with
// startMonitoring(), drive the send row through the static helpers, then compare what the board
// received with the field, the log and the status bar.
class SendRowTest : public ConsoleFixture {
protected:
    // The Reset tests put lambdas in breakSet that capture their own locals by reference, and the
    // environment outlives a test. Clearing the hook here keeps a later test from calling into
    // variables that are gone.
    ~SendRowTest() override { platform::environment().breakSet = {}; }

    // A window monitoring the board.
    std::unique_ptr<TForm9> startMonitoring() {
        // The board has its device name before the window exists, and Start is clicked only once
        // the window watches the board's drive. On return the port is open, the line end is still
        // CR+LF and the mode is Text.
        board.installAs("ttyACM0");
        auto form = makeWindow();
        watchBoardDrive(*form);
        clickStartStop(*form);
        // This is EXPECT because an ASSERT returns without a value, which a function returning a
        // pointer cannot do. A test therefore goes on after a failed start, and its later checks
        // fail too.
        EXPECT_TRUE(form->Sercado()->Connect());
        return form;
    }

    static SendField* field(const TForm9& form) { return form.sendRow()->field(); }

    // A mode the list lacks gives index -1, which empties the current text, so the last check
    // catches a misspelt name. That ASSERT leaves only this helper; the calling test carries on.
    static void chooseMode(TForm9& form, const char* mode) {
        QComboBox* modes = form.sendRow()->modeList();
        modes->setCurrentIndex(modes->findText(QString::fromLatin1(mode)));
        ASSERT_EQ(modes->currentText(), mode);
    }

    static QString note(const TForm9& form) { return statusLabel(form, "StatusNote"); }

    // setText replaces the whole text at once, without key events. Tests that depend on what
    // happens between keystrokes use QTest::keyClicks instead. The Return goes straight to the
    // field, so the window need not be shown.
    static void typeAndEnter(TForm9& form, const QString& text) {
        field(form)->setText(text);
        QTest::keyClick(field(form), Qt::Key_Return);
    }

    // Answers the next message box by clicking the button that reads `button`, and records
    // its text; runs `open`, which shows the box.
    QString answerBox(const QString& button, const std::function<void()>& open) {
        QString text;
        // The message box holds up `open` until it is answered, so the answer has to come from a
        // timer started beforehand. The box's own event loop keeps the timer running, and every 10
        // ms it looks for an active box.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            text = box->text();
            for (QAbstractButton* b : box->buttons()) {
                // Button texts may carry an & that marks the shortcut letter, so it is removed
                // before comparing.
                if (b->text().remove('&') == button)
                    return b->click();
            }
            // A box without the wanted button is still closed. Otherwise `open` would not return
            // and the test would hang instead of failing.
            ADD_FAILURE() << "no button " << button.toStdString();
            box->reject();
        });
        poll.start();
        open();
        // An empty text means the timer never met a box, so `open` returned without asking
        // anything.
        EXPECT_FALSE(text.isEmpty()) << "no message box appeared";
        return text;
    }

    // What the board reads while the window runs, until it has `count` bytes (or two minutes
    // passed: a sanitized build on a loaded machine takes its time).
    QByteArray boardGets(TForm9& form, qsizetype count) {
        // A large paste does not fit the terminal at once. Each check takes what has arrived and
        // adds it here, which makes room, and the event loop running between checks lets the
        // window write more.
        QByteArray got;
        (void)QTest::qWaitFor(
            [&] {
                got += board.receive(0, 0);
                return got.size() >= count;
            },
            kLongWaitMs);
        (void)form;
        // The result of the wait is ignored. After a timeout the bytes are simply too few, and the
        // caller's comparison fails showing them.
        return got;
    }

    // Several tests expect an empty label, so a missing one must not read as empty: it gives a
    // text of its own.
    static QString statusLabel(const TForm9& form, const char* name) {
        auto* label = form.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("(no label)");
    }

    // Runs the event loop until the status bar shows what is true now.
    static bool statusSettles(TForm9& form) {
        // Bytes can leave the queue between a refresh and the comparison, so both are repeated
        // until sent and waiting agree with the sender. The received count is not compared here; a
        // test that needs it waits for it separately.
        return QTest::qWaitFor(
            [&] {
                form.statusBarView()->refresh();
                return form.statusBarView()->shown().sent == form.portSender()->sent() &&
                       form.statusBarView()->shown().waiting == form.portSender()->waiting();
            },
            5000);
    }

    // As a member of the fixture the board outlives the window, which is a local of the test body,
    // so the window never closes its port on a board already destroyed.
    PtyBoard board;
};

TEST_F(SendRowTest, EnterSendsTheTextInTheLocalesCharacterSetWithTheChosenLineEnd) {
    auto form = startMonitoring();
    // The last text's bytes are written as two literals because a hex escape takes every hex digit
    // that follows: in one literal the e after \x9F would become part of the escape.
    const struct {
        const char* lineEnd;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"CR+LF", "led on", "led on\r\n"},
        {"LF", "led off", "led off\n"},
        {"CR", "status", "status\r"},
        {"None", "raw", "raw"},
        {"CR+LF", "", "\r\n"}, // an empty line wakes a prompt
        {"LF", QString::fromUtf8("grüße ✓"),
         "gr\xC3\xBC\xC3\x9F"
         "e \xE2\x9C\x93\n"},
    };
    QComboBox* ends = form->sendRow()->lineEndList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lineEnd);
        ends->setCurrentIndex(ends->findText(c.lineEnd));
        typeAndEnter(*form, c.text);
        // Only as many bytes as expected are asked for. If the window sent too many, the surplus
        // would come first in the next case and fail there.
        EXPECT_EQ(board.receive(1000, int(c.bytes.size())), c.bytes);
        EXPECT_EQ(field(*form)->text(), "") << "the field is emptied";
    }
    EXPECT_EQ(ends->itemText(0), "CR+LF") << "first, as the boards' own terminals send";
    // The last case left LF chosen and the field empty, so the click sends a lone line feed.
    form->sendRow()->sendButton()->click();
    EXPECT_EQ(board.receive(1000, 1), "\n") << "Send does what Enter does";
    // The two lines are the empty one a new log starts with and "Open Com Port".
    EXPECT_EQ(logLines(*form).size(), 2) << "nothing sent is echoed while Sent Lines is off";
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SendRowTest, UpAndDownWalkTheSentLinesAndGiveBackWhatWasBeingTyped) {
    auto form = startMonitoring();
    // Four lines go out but only two can be walked: the repeated "second" is kept once and the
    // empty line not at all.
    for (const char* line : {"first", "second", "second", ""})
        typeAndEnter(*form, line);
    // Clears the board's input before the walk: 7 bytes for "first", 8 for each "second" and 2 for
    // the empty line, with CR+LF, make 25. The check for silence at the end then sees only what
    // the arrow keys caused.
    board.receive(1000, 25);
    field(*form)->setText("half typ");
    // Up stops at the oldest line and Down stops at the unsent text, so a key too many at either
    // end changes nothing. The unsent "half typ" is put aside at the first Up and comes back below
    // the newest line.
    const struct {
        Qt::Key key;
        QString shown;
    } steps[] = {{Qt::Key_Up, "second"},   {Qt::Key_Up, "first"},      {Qt::Key_Up, "first"},
                 {Qt::Key_Down, "second"}, {Qt::Key_Down, "half typ"}, {Qt::Key_Down, "half typ"}};
    for (const auto& s : steps) {
        QTest::keyClick(field(*form), s.key);
        EXPECT_EQ(field(*form)->text(), s.shown);
    }
    EXPECT_EQ(board.receive(100, 1), "") << "walking sends nothing";
}

TEST_F(SendRowTest, PageUpAndDownInTheFieldScrollTheLog) {
    auto form = startMonitoring();
    form->show();
    // The size of a page and the scroll range depend on the layout, so the window has to be on the
    // screen before they are measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QByteArray many;
    for (int i = 0; i < 200; ++i)
        many += "line " + QByteArray::number(i) + "\n";
    ASSERT_TRUE(board.send(many));
    ASSERT_TRUE(tickUntilLastLine(*form, "line 199"));
    // The lines are brought into the view first, so that the bar's value read next is the real
    // bottom, with all 200 lines counted.
    form->Memo1()->flush();
    QScrollBar* bar = form->Memo1()->verticalScrollBar();
    const int bottom = bar->value();
    QTest::keyClick(field(*form), Qt::Key_PageUp);
    EXPECT_LT(bar->value(), bottom);
    // Scrolling up must also stop the log following its end, or the next line received would pull
    // the view down again. Page Down back to the bottom turns following on.
    EXPECT_FALSE(form->Memo1()->followsEnd());
    QTest::keyClick(field(*form), Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bottom);
    EXPECT_TRUE(form->Memo1()->followsEnd());
}

TEST_F(SendRowTest, APasteOfSeveralLinesIsAskedForThenSentInOrder) {
    auto form = startMonitoring();
    form->show();
    form->sendRow()->lineEndList()->setCurrentIndex(1); // LF
    field(*form)->setText("kept");
    // The pasted lines end in CR+LF while LF is chosen, so the bytes expected below show that the
    // paste's own line ends are replaced by the chosen one.
    QString lines;
    for (int i = 1; i <= 12; ++i)
        lines += QStringLiteral("cmd %1\r\n").arg(i);
    const QString asked = answerBox("Cancel", [&] { field(*form)->pasteText(lines); });
    // The line end after "cmd 12" closes that line and does not begin a thirteenth.
    EXPECT_EQ(asked, "Send 12 lines to the board?");
    EXPECT_EQ(board.receive(100, 1), "") << "cancelled: nothing sent";

    QApplication::clipboard()->setText(lines);
    // The first paste called pasteText directly; this one goes through the clipboard and Ctrl+V,
    // which must lead to the same question.
    answerBox("Send", [&] { QTest::keyClick(field(*form), Qt::Key_V, Qt::ControlModifier); });
    QByteArray expected;
    for (int i = 1; i <= 12; ++i)
        expected += "cmd " + QByteArray::number(i) + "\n";
    EXPECT_EQ(board.receive(2000, int(expected.size())), expected);
    EXPECT_EQ(field(*form)->text(), "kept") << "what was typed stays";

    // The line end that closes a single line is dropped: it neither enters the field nor sends the
    // line. The text goes in at the caret, right after "kept".
    field(*form)->pasteText("one line\n");
    EXPECT_EQ(field(*form)->text(), "keptone line") << "a single line goes into the field";
    EXPECT_EQ(board.receive(100, 1), "");
}

// A line up to what the field holds well goes into it whole; a longer one is asked for, as several
// lines are, and reaches the board whole without ever entering the field.
TEST_F(SendRowTest, NoPasteIsCutByALengthLimit) {
    auto form = startMonitoring();
    form->show();
    const QString fitting(kFieldTextLimit, u'x');
    field(*form)->pasteText(fitting + u'\n');
    EXPECT_EQ(field(*form)->text(), fitting);
    // The limit applies to what the field would hold afterwards, not to the paste alone: with the
    // field full, one more character is already asked for.
    const QString further =
        answerBox("Cancel", [&] { field(*form)->pasteText(QStringLiteral("y")); });
    EXPECT_EQ(further, "Send a line of 1 character to the board?");
    EXPECT_EQ(field(*form)->text(), fitting) << "nor does a paste make the field longer";

    field(*form)->setText("kept");
    // 16 characters repeated 131,072 times make 2,097,152. The recurring digits and letters would
    // show a piece lost or out of order, which a run of one character would not. The board gets
    // two bytes more for CR+LF.
    const QString longLine = QStringLiteral("0123456789abcdef").repeated(2 * 1024 * 1024 / 16);
    const QString asked = answerBox("Send", [&] { field(*form)->pasteText(longLine); });
    EXPECT_EQ(asked, "Send a line of 2,097,152 characters to the board?");
    EXPECT_EQ(field(*form)->text(), "kept") << "the line never entered the field";
    EXPECT_EQ(boardGets(*form, 2 * 1024 * 1024 + 2), longLine.toLatin1() + "\r\n");
}

// A million empty lines with Sent Lines on: the board gets each line end in order, the log shows
// them a slice at a time, letting the window answer between, and a line typed meanwhile comes after
// them on the wire and in the log.
TEST_F(SendRowTest, AMillionLinesShowAsSentLinesInSlicesAndALineTypedMeanwhileFollows) {
    auto form = startMonitoring();
    form->show();
    // Sent Lines has to be on before the paste, since a line is shown in the log only if the
    // action is checked when it is sent.
    form->findChild<QAction*>("SentLines")->trigger();
    const int before = form->Memo1()->lineCount();
    const QString paste = QString(u'\n').repeated(1000000);
    const QString asked = answerBox("Send", [&] { field(*form)->pasteText(paste); });
    EXPECT_EQ(asked, "Send 1,000,000 lines to the board?");
    // Measured as soon as the paste returns, before the event loop runs again, so it counts just
    // the first slice.
    const int shownAtOnce = form->Memo1()->lineCount() - before;
    EXPECT_GT(shownAtOnce, 0);
    EXPECT_LT(shownAtOnce, 1000000) << "every line shown before the window answered again";
    typeAndEnter(*form, "after");
    // Each of the million line ends arrives as CR+LF, two bytes, and "after" with its own line end
    // adds 7. Equality also proves the order, since the typed line must not slip in between.
    EXPECT_EQ(boardGets(*form, 2000000 + 7), QByteArray("\r\n").repeated(1000000) + "after\r\n");
    // The log may lag behind the wire, so its lines are waited for separately: a million from the
    // paste and the typed one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Memo1()->lineCount() - before == 1000000 + 1; },
                                kLongWaitMs));
    // The first two, one in the middle and the last stand for the million; an empty sent line
    // shows as the bare mark.
    for (const int i : {0, 1, 499999, 999999})
        EXPECT_EQ(form->Memo1()->line(before + i), "> ") << "line " << i;
    EXPECT_EQ(form->Memo1()->line(before + 1000000), "> after");
}

// A line longer than the log keeps shows in marked pieces, cut between characters.
TEST_F(SendRowTest, ALongSentLineShowsInPiecesOfWholeCharacters) {
    auto form = startMonitoring();
    form->show();
    form->findChild<QAction*>("SentLines")->trigger();
    const int before = form->Memo1()->lineCount();
    // Two bytes each, 1,020 of them to a piece after its mark: ten pieces.
    const QString line = QString(5000, QChar(0x00e9));
    // At 5,000 characters the line is over the field's limit, so it is asked for and sent without
    // entering the field. In UTF-8 it has 10,000 bytes: nine pieces of 1,020 and one of 820.
    answerBox("Send", [&] { field(*form)->pasteText(line); });
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form->Memo1()->lineCount() - before == 10; }, kLongWaitMs));
    QByteArray joined;
    for (int i = before; i < form->Memo1()->lineCount(); ++i) {
        const QByteArray piece = form->Memo1()->line(i);
        EXPECT_LE(piece.size(), LineAssembler::kMaxLine);
        ASSERT_TRUE(piece.startsWith("> "));
        // The mark has two bytes and so has every character, so a piece of whole characters has an
        // even size and an odd one means a cut character.
        EXPECT_EQ(piece.size() % 2, 0) << "a character cut at " << i;
        joined += piece.mid(2);
    }
    // With the marks taken off, the pieces must join to the line again, so none is lost, repeated
    // or out of order.
    EXPECT_EQ(joined, line.toUtf8());
}

// While the port is closed nothing pasted can go: the paste is dropped, and the status bar says
// so through a passing note, which the screen reader hears too.
struct DropCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    QString paste;
    bool closedWhileAsked; // else closed from the start
    QString note;
};

class PasteDropped : public SendRowTest, public testing::WithParamInterface<DropCase> {};

TEST_P(PasteDropped, IsSaidByTheStatusBar) {
    const DropCase& c = GetParam();
    auto form = startMonitoring();
    form->show();
    if (!c.closedWhileAsked)
        clickStartStop(*form);
    auto* note = form->findChild<QLabel*>("StatusNote");
    ASSERT_NE(note, nullptr);
    QStringList spoken;
    QObject::connect(form->announcer(), &Announcer::announced,
                     [&](const QString& message) { spoken << message; });
    // For the case where the port closes while the question is open: once the box shows, this
    // timer stops monitoring and then answers Send. The port must therefore be looked at again
    // after the answer, not only before the question.
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // The timer stops before anything is clicked, so that a further tick cannot press
            // Start/Stop a second time and open the port again.
            stop.stop();
            form->Button1()->click();
            for (QAbstractButton* button : box->buttons())
                if (button->text().remove('&') == "Send")
                    button->click();
        }
    });
    // In the other cases the timer never starts, so nothing here would answer a box: with the port
    // closed from the start, the paste has to be dropped without a question.
    if (c.closedWhileAsked)
        stop.start(10);
    field(*form)->pasteText(c.paste);
    EXPECT_FALSE(form->Sercado()->Connect());
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), c.note);
    // The announcement may come later than the note, so it is waited for. The messages are joined
    // because others may be spoken as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return spoken.join(u'|').contains(c.note); }, kLongWaitMs))
        << spoken.join(u'|').toStdString();
    EXPECT_EQ(field(*form)->text(), "") << "nor did it enter the field";
    EXPECT_EQ(board.receive(100, 1), "");
}

// "a\nb\nc\n" counts as 3 lines, the last line end opening no fourth. The second paste is one
// character over what the field holds, so it takes the path of a line sent directly and counts as
// 1 line.
INSTANTIATE_TEST_SUITE_P(
    Pastes, PasteDropped,
    testing::Values(DropCase{"Lines", "a\nb\nc\n", false,
                             "Paste not sent (3 lines): the port is closed"},
                    DropCase{"ALongLine", QString(kFieldTextLimit + 1, u'x'), false,
                             "Paste not sent (1 line): the port is closed"},
                    DropCase{"ClosedWhileAsked", "a\nb\n", true,
                             "Paste not sent (2 lines): the port is closed"}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(SendRowTest, APasteBeyondTheQueuesLimitIsRefusedWithAMessageAndNothingSent) {
    auto form = startMonitoring();
    form->show();
    const QString line = QString(1023, u'y') + u'\n';
    // Each line has 1,024 characters, so the paste is 10 lines, or 10 KiB, over the limit even
    // before CR+LF adds a byte to each.
    const QString huge = line.repeated(SendQueue::kLimit / 1024 + 10);
    // The first box to appear must already be the refusal: the question whether to send has no OK
    // button, and answerBox would report that as a failure.
    const QString text = answerBox("OK", [&] { field(*form)->pasteText(huge); });
    EXPECT_EQ(text, "Not sent: too much for the send queue.");
    // The paste is refused as a whole. Zero waiting and zero sent show that no first part was
    // queued before the limit was met.
    EXPECT_EQ(form->portSender()->waiting(), 0);
    EXPECT_EQ(form->portSender()->sent(), 0);
    EXPECT_EQ(board.receive(100, 1), "");
}

TEST_F(SendRowTest, ABoardThatStopsReadingFillsTheQueueAndStopSaysHowMuchWasNotSent) {
    auto form = startMonitoring();
    form->show();
    QString paste;
    // Each line is 6 digits, a space, 92 letters and a line end: 100 characters, so 10,000 lines
    // make the 1,000,000 checked below. CR+LF makes it 101 bytes a line, 1,010,000 in all.
    for (int i = 0; i < 10000; ++i)
        paste += QStringLiteral("%1 ").arg(i, 6, 10, QLatin1Char('0')) + QString(92, u'z') + u'\n';
    ASSERT_EQ(paste.size(), 1000000);
    answerBox("Send", [&] { field(*form)->pasteText(paste); });
    PortSender* sender = form->portSender();
    // Nothing reads the board in this test, so the terminal takes what it has room for and the
    // rest stays in the queue.
    ASSERT_GT(sender->waiting(), 0);
    EXPECT_EQ(sender->waiting() + sender->sent(), 1010000); // CR+LF after each
    // The write notifier must be on while bytes wait, or nothing would send the rest when the
    // board reads again. Once Stop has emptied the queue it must be off.
    EXPECT_TRUE(sender->notifierOn());

    // The window goes on answering: ticks run, lines arrive, the status bar counts.
    ASSERT_TRUE(board.send("still here\n"));
    ASSERT_TRUE(tickUntilLastLine(*form, "still here"));
    ASSERT_TRUE(statusSettles(*form));
    EXPECT_EQ(statusLabel(*form, "StatusWaiting"),
              "Waiting " + groupedCount(sender->waiting()) + " B");

    // Taken before the click, because Stop empties the queue and the log line has to name the
    // count from before.
    const qsizetype waiting = sender->waiting();
    clickStartStop(*form);
    const QStringList lines = logLines(*form);
    EXPECT_TRUE(lines.contains("Not Sent " + groupedCount(waiting) + " Bytes " + kStamp))
        << lines.join(" | ").toStdString();
    // The loss is reported directly before the port's closing, with no line between.
    EXPECT_EQ(lines.indexOf("Close Com Port " + kStamp),
              lines.indexOf("Not Sent " + groupedCount(waiting) + " Bytes " + kStamp) + 1);
    EXPECT_EQ(sender->waiting(), 0);
    EXPECT_FALSE(sender->notifierOn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusLabel(*form, "StatusState") == "Stopped"; }));
}

TEST_F(SendRowTest, TheFieldKeepsTextAndFocusWhileTheBoardGoesAndComesBack) {
    auto form = startMonitoring();
    form->show();
    form->activateWindow();
    // Keyboard focus belongs to the active window, so without this wait the focus checks below
    // could fail for reasons outside the send row.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    field(*form)->setFocus();
    field(*form)->setText("reboot");
    SendRow* row = form->sendRow();
    EXPECT_TRUE(row->sendButton()->isEnabled());
    EXPECT_TRUE(row->resetButton()->isEnabled());

    board.unplug();
    ASSERT_TRUE(tickUntil(*form, [&] { return !form->Sercado()->Connect(); }));
    EXPECT_FALSE(row->sendButton()->isEnabled());
    EXPECT_FALSE(row->resetButton()->isEnabled());
    // Unlike the buttons the field stays enabled, since Qt takes the focus from a widget that is
    // disabled and typing would be interrupted.
    EXPECT_TRUE(field(*form)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), field(*form));
    QTest::keyClick(field(*form), Qt::Key_Return);
    EXPECT_EQ(field(*form)->text(), "reboot") << "Enter sends nothing and keeps the text";
    QTest::keyClicks(field(*form), " now");
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusLabel(*form, "StatusState") == "Board away"; }));
    EXPECT_EQ(statusLabel(*form, "StatusWhy"), "Nothing is sent until the board is back");

    // The board returns under another device name, so the window has to find it again rather than
    // reopen the old path.
    board.plugInAs("ttyACM1");
    ASSERT_TRUE(tickUntil(*form, [&] { return form->Sercado()->Connect(); }));
    EXPECT_TRUE(row->sendButton()->isEnabled());
    EXPECT_TRUE(row->resetButton()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), field(*form));
    EXPECT_EQ(field(*form)->text(), "reboot now");
    // The text kept while the board was away and the part typed meanwhile go out as one line, 12
    // bytes with CR+LF. The earlier Enter left nothing behind that would come first.
    QTest::keyClick(field(*form), Qt::Key_Return);
    EXPECT_EQ(board.receive(1000, 12), "reboot now\r\n");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return statusLabel(*form, "StatusPort") == "COM1 " + board.devicePath(); }));
    EXPECT_TRUE(board.devicePath().endsWith("ttyACM1"));
}

TEST_F(SendRowTest, ABoardThatGoesWithBytesWaitingDropsThemAndSaysHowMany) {
    auto form = startMonitoring();
    form->show();
    QString paste;
    // 99 characters a line, 100 bytes with CR+LF, so 500,000 bytes in all: more than the terminal
    // takes while nothing reads it.
    for (int i = 0; i < 5000; ++i)
        paste += QString(98, u'q') + u'\n';
    answerBox("Send", [&] { field(*form)->pasteText(paste); });
    const qsizetype waiting = form->portSender()->waiting();
    ASSERT_GT(waiting, 0);
    board.unplug();
    ASSERT_TRUE(tickUntil(*form, [&] { return !form->Sercado()->Connect(); }));
    const QStringList lines = logLines(*form);
    // These must be the last two lines and in this order: first the bytes dropped, then the
    // disconnection.
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (QStringList{"Not Sent " + groupedCount(waiting) + " Bytes " + kStamp,
                           "DisConnected mbed  " + kStamp}));
    EXPECT_EQ(form->portSender()->waiting(), 0);
}

TEST_F(SendRowTest, ResetRaisesABreakAndEndsIt100msLaterHoldingTheQueue) {
    auto form = startMonitoring();
    QList<std::pair<bool, qint64>> breaks;
    QElapsedTimer clock;
    clock.start();
    const int fd = form->Sercado()->Handle();
    // Records each change of the break with its time, and checks that it is made on the handle of
    // the open port.
    platform::environment().breakSet = [&](int on_fd, bool on) {
        EXPECT_EQ(on_fd, fd);
        breaks.append({on, clock.elapsed()});
    };
    form->sendRow()->resetButton()->click();
    // The break begins within the click itself, before the event loop runs again; its end comes
    // from the loop later and is waited for below.
    ASSERT_EQ(breaks.size(), 1);
    EXPECT_TRUE(breaks[0].first);
    EXPECT_EQ(logLines(*form).last(), "Reset Board " + kStamp);
    typeAndEnter(*form, "after reset");
    // 30 ms is well inside the 100 ms of the break, so a byte arriving here would have been sent
    // during it.
    EXPECT_EQ(board.receive(30, 1), "") << "held while the break lasts";
    ASSERT_TRUE(QTest::qWaitFor([&] { return breaks.size() == 2; }, 5000));
    EXPECT_FALSE(breaks[1].first);
    // Both times are cut to whole milliseconds, so their difference can come out 1 ms short of the
    // real one.
    EXPECT_GE(breaks[1].second - breaks[0].second, PortSender::kBreakMs - 1);
    EXPECT_EQ(board.receive(1000, 13), "after reset\r\n");

    // Ctrl+Shift+B does the same from the field.
    QTest::keyClick(field(*form), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(breaks.size(), 2) << "the shortcut needs the window shown";
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    field(*form)->setFocus();
    QTest::keyClick(field(*form), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    // Two more calls, on and off, make four. The empty field checked next shows that the key was
    // taken as a shortcut and not typed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return breaks.size() == 4; }, 5000));
    EXPECT_EQ(field(*form)->text(), "");
}

TEST_F(SendRowTest, ResetWhileStoppedDoesNothing) {
    board.installAs("ttyACM0");
    auto form = makeWindow();
    int breaks = 0;
    platform::environment().breakSet = [&](int, bool) { ++breaks; };
    // The handler is called directly because a click on a disabled button does nothing and would
    // not show that the handler itself refuses.
    form->ResetClick(nullptr);
    EXPECT_EQ(breaks, 0);
    EXPECT_FALSE(form->sendRow()->resetButton()->isEnabled());
    EXPECT_EQ(logLines(*form), QStringList{""});
}

TEST_F(SendRowTest, SentLinesShowWhatWasSentMarkedAndStampedLikeAReceivedLine) {
    auto form = startMonitoring();
    QAction* sentLines = form->findChild<QAction*>("SentLines");
    sentLines->trigger();
    ASSERT_TRUE(sentLines->isChecked());
    typeAndEnter(*form, "version");
    EXPECT_EQ(logLines(*form).last(), "> version");
    // Time stamps are switched on after the line was sent, so the log must have kept the time for
    // it even while it was not shown.
    choose(*form, "TimeStamps");
    EXPECT_EQ(logLines(*form).last(), kArrival + "> version") << "stamped when it was sent";
    EXPECT_EQ(logLines(*form).at(1), "Open Com Port " + kStamp) << "status lines keep theirs";
    sentLines->trigger();
    ASSERT_FALSE(sentLines->isChecked());
    // With Sent Lines off again the line count must stay as it is, while the board still gets the
    // line: 9 bytes for "version" and 7 for "quiet".
    const int lines = form->Memo1()->lineCount();
    typeAndEnter(*form, "quiet");
    EXPECT_EQ(form->Memo1()->lineCount(), lines);
    EXPECT_EQ(board.receive(1000, 16), "version\r\nquiet\r\n");
}

// A sent line is a line of the program's own, as a status line is: the board's line it comes in the
// middle of stays shown as far as it had come, and goes on whole below the sent line.
TEST_F(SendRowTest, ASentLineInTheMiddleOfTheBoardsLineLeavesItAndTheBoardGoesOnBelow) {
    auto form = startMonitoring();
    form->findChild<QAction*>("SentLines")->trigger();
    ASSERT_TRUE(board.send("boo"));
    // "boo" has no line end yet, so it must be shown as an unfinished line before the sent line is
    // put in.
    ASSERT_TRUE(tickUntilLastLine(*form, "boo"));
    typeAndEnter(*form, "version");
    ASSERT_TRUE(board.send("ting\n"));
    ASSERT_TRUE(tickUntilLastLine(*form, "booting")) << logLines(*form).join("|").toStdString();
    const QStringList lines = logLines(*form);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList{"boo", "> version", "booting"}));
    const int last = form->Memo1()->lineCount() - 1;
    // The Own mark tells the program's lines from the board's. The sent line, last but one,
    // carries it; "booting" below must not have taken it over.
    EXPECT_EQ(form->Memo1()->store().marks(last - 1) & LogStore::Own, LogStore::Own);
    EXPECT_EQ(form->Memo1()->store().marks(last) & LogStore::Own, 0)
        << "the board's line is not ours";
}

TEST_F(SendRowTest, TheStatusBarSaysPortSpeedStateAndCounts) {
    auto form = startMonitoring();
    ASSERT_TRUE(board.send("0123456789\n"));
    ASSERT_TRUE(tickUntilLastLine(*form, "0123456789"));
    typeAndEnter(*form, "abc");
    ASSERT_TRUE(statusSettles(*form));
    // statusSettles compares only what was sent and what waits, so the received count has its own
    // wait: ten digits and the line end make 11. "abc" with CR+LF makes the 5 sent.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        form->statusBarView()->refresh();
        return form->statusBarView()->shown().received == 11;
    }));
    EXPECT_EQ(statusLabel(*form, "StatusPort"), "COM1 " + board.devicePath());
    EXPECT_EQ(statusLabel(*form, "StatusSpeed"), "9600 bit/s");
    EXPECT_EQ(statusLabel(*form, "StatusState"), "Monitoring");
    EXPECT_EQ(statusLabel(*form, "StatusWhy"), "");
    EXPECT_EQ(statusLabel(*form, "StatusTraffic"), "Received 11 B  Sent 5 B");
    EXPECT_EQ(statusLabel(*form, "StatusWaiting"), "");
    clickStartStop(*form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusLabel(*form, "StatusState") == "Stopped"; }));
    EXPECT_EQ(statusLabel(*form, "StatusWhy"), "Press Start to send");
}

// Every text the board gets as bytes, or nothing and the reason: a refused text that reached the
// board would come before the next case's bytes.
TEST_F(SendRowTest, HexSendsExactlyTheBytesTypedOrNothingAndTheStatusBarSaysWhy) {
    auto form = startMonitoring();
    form->show();
    chooseMode(*form, "Hex");
    // Positions count from 1, spaces included: in "1b 5" the lone 5 is character 4. An odd run is
    // named whole and at its start, so "0D0A0" is reported at character 1. A character that is no
    // hex digit is reported ahead of an unpaired one. The zero byte needs an explicit length, as
    // it would end a plain literal.
    const struct {
        const char* lineEnd;
        QString text;
        QByteArray bytes; // empty: refused
        QString note;
    } cases[] = {
        {"CR+LF", "1b 5b 41", "\x1b[A", ""}, // no line end, whatever the list says
        {"LF", "0D0A", "\r\n", ""},
        {"CR+LF", "03", "\x03", ""},
        {"CR+LF", "aB cD  eF", "\xab\xcd\xef", ""},
        {"CR+LF", "00 ff", QByteArray("\0\xff", 2), ""},
        {"CR+LF", "1b 5", "", "Not sent. Unpaired hex digit in 5, character 4"},
        {"CR+LF", "0D0A0", "", "Not sent. Unpaired hex digit in 0D0A0, character 1"},
        {"CR+LF", "1b 5g", "", "Not sent. Not a hex digit: g, character 5"},
        {"CR+LF", "hello", "", "Not sent. Not a hex digit: h, character 1"},
        {"CR+LF", "", "", "Not sent. No hex bytes to send"},
        {"CR+LF", "   ", "", "Not sent. No hex bytes to send"},
        {"CR+LF", "41", "A", ""},
    };
    QComboBox* ends = form->sendRow()->lineEndList();
    EXPECT_FALSE(ends->isEnabled()) << "no line end goes with hex";
    qint64 sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ends->setCurrentIndex(ends->findText(c.lineEnd));
        // Clears the note of the case before, which could otherwise pass for this one's.
        form->statusBarView()->setNote(QString());
        typeAndEnter(*form, c.text);
        sent += c.bytes.size();
        // Sent and waiting are added because a byte may be on either side at this moment; the sum
        // must grow by exactly this case's bytes, and by none for a refused text.
        EXPECT_EQ(form->portSender()->sent() + form->portSender()->waiting(), sent);
        EXPECT_EQ(note(*form), c.note);
        if (c.bytes.isEmpty()) {
            EXPECT_EQ(field(*form)->text(), c.text) << "a refused text stays to be mended";
            continue;
        }
        EXPECT_EQ(board.receive(5000, int(c.bytes.size())), c.bytes);
        EXPECT_EQ(field(*form)->text(), "");
    }
    EXPECT_TRUE(errors.isEmpty());
}

// While typing: a pair half typed is no error, a lone digit left behind one is, a letter at once;
// each reason is marked in the field, shown in the status bar and said, once, and goes when mended.
TEST_F(SendRowTest, WrongHexIsMarkedAndSaidWhileTyping) {
    auto form = startMonitoring();
    form->show();
    chooseMode(*form, "Hex");
    QStringList said;
    QObject::connect(form->announcer(), &Announcer::announced,
                     [&](const QString& message) { said << message; });
    const QString odd = "Unpaired hex digit in 5, character 4";
    const QString letter = "Not a hex digit: x, character 7";
    SendField* f = field(*form);
    // The single digit at the caret is taken as half a pair still being typed. The space then
    // moves the caret away from it, and the same digit becomes an error.
    QTest::keyClicks(f, "1b 5");
    EXPECT_EQ(f->error(), "") << "a pair being typed";
    EXPECT_EQ(note(*form), "");
    QTest::keyClicks(f, " ");
    EXPECT_EQ(f->error(), odd);
    EXPECT_EQ(f->accessibleDescription(), odd);
    EXPECT_TRUE(f->findChild<QAction*>("SendFieldError")->isVisible());
    EXPECT_EQ(note(*form), odd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return said.join(u'|').contains(odd); }, kLongWaitMs));
    QTest::keyClicks(f, "4x"); // the 4 leaves the error as it is: it is not said again
    // The text is now "1b 5 4x". The unpaired 5 comes earlier, but the x at character 7 goes
    // first; with the x deleted the error returns to the 5.
    EXPECT_EQ(f->error(), letter) << "the letter is what was mistyped";
    EXPECT_EQ(note(*form), letter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return said.join(u'|').contains(letter); }, kLongWaitMs));
    EXPECT_EQ(said.filter(odd).size(), 1) << said.join(u'|').toStdString();
    QTest::keyClick(f, Qt::Key_Backspace);
    EXPECT_EQ(f->error(), odd);
    // The caret back beside the lone 5: it is the pair being typed, the 4 after it is alone.
    QTest::keyClick(f, Qt::Key_Left);
    QTest::keyClick(f, Qt::Key_Left);
    EXPECT_EQ(f->error(), "Unpaired hex digit in 4, character 6");
    // The 0 completes the pair to 50 and pushes the lone 4 from character 6 to 7, so the reported
    // position has to follow the text.
    QTest::keyClicks(f, "0");
    EXPECT_EQ(f->text(), "1b 50 4");
    EXPECT_EQ(f->error(), "Unpaired hex digit in 4, character 7");
    QTest::keyClick(f, Qt::Key_End);
    EXPECT_EQ(f->error(), "") << "the 4 is being typed again";
    QTest::keyClicks(f, "1");
    EXPECT_EQ(f->error(), "");
    EXPECT_EQ(f->accessibleDescription(), "");
    EXPECT_FALSE(f->findChild<QAction*>("SendFieldError")->isVisible());
    EXPECT_EQ(note(*form), "") << "the note went with the error";
    QTest::keyClick(f, Qt::Key_Return);
    // 50 is the letter P and 41 is A, so the three bytes are escape, P, A.
    EXPECT_EQ(board.receive(5000, 3), "\x1bP\x41");
    // A refusal's note goes once the text is mended.
    QTest::keyClicks(f, "q");
    QTest::keyClick(f, Qt::Key_Return);
    // Enter replaces the note shown while typing with the refusal, which begins with "Not sent.";
    // deleting the q must take this one away too.
    EXPECT_EQ(note(*form), "Not sent. Not a hex digit: q, character 1");
    QTest::keyClick(f, Qt::Key_Backspace);
    EXPECT_EQ(note(*form), "");
    f->clear();

    // Text mode knows no hex errors; back in Hex the field's text is checked again.
    QTest::keyClicks(f, "zz");
    chooseMode(*form, "Text");
    EXPECT_EQ(f->error(), "");
    EXPECT_EQ(note(*form), "");
    EXPECT_EQ(f->text(), "zz") << "switching keeps the text";
    chooseMode(*form, "Hex");
    EXPECT_EQ(f->error(), "Not a hex digit: z, character 1");
}

TEST_F(SendRowTest, HexAndTextLinesHaveHistoriesApart) {
    auto form = startMonitoring();
    typeAndEnter(*form, "version");
    chooseMode(*form, "Hex");
    typeAndEnter(*form, "03");
    typeAndEnter(*form, "1b 5b 41");
    EXPECT_EQ(board.receive(5000, 13), "version\r\n\x03\x1b[A");
    field(*form)->setText("0d");
    // Choosing another mode ends a walk and keeps the text shown. In Text the walk starts from
    // "03", which Down gives back. Back in Hex, Down leaves "03" alone: had the earlier walk gone
    // on from there, it would show "1b 5b 41".
    const struct {
        const char* mode; // chosen before the key; nullptr keeps it
        Qt::Key key;
        QString shown;
    } steps[] = {
        {nullptr, Qt::Key_Up, "1b 5b 41"}, {nullptr, Qt::Key_Up, "03"},
        {nullptr, Qt::Key_Up, "03"},       {"Text", Qt::Key_Up, "version"},
        {nullptr, Qt::Key_Up, "version"},  {nullptr, Qt::Key_Down, "03"}, // the walk began at "03"
        {"Hex", Qt::Key_Down, "03"},       {nullptr, Qt::Key_Up, "1b 5b 41"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.shown.toStdString());
        if (s.mode)
            chooseMode(*form, s.mode);
        QTest::keyClick(field(*form), s.key);
        EXPECT_EQ(field(*form)->text(), s.shown);
    }
}

TEST_F(SendRowTest, SentLinesShowTheHexBytesSentAsPairs) {
    auto form = startMonitoring();
    form->findChild<QAction*>("SentLines")->trigger();
    chooseMode(*form, "Hex");
    // Typed in lower case and unevenly spaced, but the log shows the bytes themselves, in capitals
    // and as separate pairs.
    typeAndEnter(*form, "1b 5b41");
    EXPECT_EQ(logLines(*form).last(), "> 1B 5B 41");
    const int last = form->Memo1()->lineCount() - 1;
    EXPECT_EQ(form->Memo1()->store().marks(last) & LogStore::Own, LogStore::Own);
    // 341 bytes: the line the log keeps holds 340 pairs after the mark, so two lines.
    typeAndEnter(*form, QStringLiteral("a5").repeated(341));
    const QStringList lines = logLines(*form);
    // The first line is the mark, 340 pairs and the spaces between them: 2 + 340 × 3 - 1 = 1,021
    // bytes. The last pair goes to a line with a mark of its own, and the board still gets all 341
    // bytes in one run.
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (QStringList{"> " + QStringLiteral("A5 ").repeated(340).chopped(1), "> A5"}));
    EXPECT_LE(form->Memo1()->line(form->Memo1()->lineCount() - 2).size(), LineAssembler::kMaxLine);
    EXPECT_EQ(board.receive(5000, 3 + 341), "\x1b[A" + QByteArray(341, '\xa5'));
}

// A paste is hex text like a typed one: lines join as pairs, and nothing goes before Enter.
TEST_F(SendRowTest, APasteIntoAHexFieldIsHexTextAndIsNeverSentAsLines) {
    auto form = startMonitoring();
    form->show();
    chooseMode(*form, "Hex");
    field(*form)->setText("03 ");
    // The line end inside the paste becomes a space between pairs, and the one at its end is
    // dropped.
    field(*form)->pasteText("1b 5b\r\n41\n");
    EXPECT_EQ(field(*form)->text(), "03 1b 5b 41");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing asked";
    // Three characters for each one the field can hold: 12,288 against a limit of 4,096. The paste
    // is refused whole, and the text already in the field stays.
    const QString tooLong = QStringLiteral("00 ").repeated(kFieldTextLimit);
    field(*form)->pasteText(tooLong);
    EXPECT_EQ(field(*form)->text(), "03 1b 5b 41") << "nor cut into the field";
    EXPECT_EQ(note(*form),
              "Paste not taken: 12,288 characters of hex are more than the field holds");
    EXPECT_EQ(form->portSender()->sent() + form->portSender()->waiting(), 0);
    QTest::keyClick(field(*form), Qt::Key_Return);
    EXPECT_EQ(board.receive(5000, 4), "\x03\x1b[A");
}

TEST_F(SendRowTest, WhileThePortIsClosedHexIsKeptAndItsErrorsStillSaid) {
    auto form = startMonitoring();
    form->show();
    clickStartStop(*form);
    chooseMode(*form, "Hex");
    typeAndEnter(*form, "1b 5b 41");
    EXPECT_EQ(field(*form)->text(), "1b 5b 41");
    // Hex is checked before the port: the valid text above was just kept, while this one gets its
    // error as the note although nothing could be sent anyway.
    typeAndEnter(*form, "1b 5");
    EXPECT_EQ(note(*form), "Not sent. Unpaired hex digit in 5, character 4");
    EXPECT_EQ(form->portSender()->sent(), 0);
}

TEST_F(SendRowTest, TheModeListIsNamedAndSaysWhatItChooses) {
    board.installAs("ttyACM0");
    // The window is made but monitoring is not started, so names and descriptions must be right
    // before a port is open.
    auto form = makeWindow();
    QComboBox* modes = form->sendRow()->modeList();
    QStringList entries;
    for (int i = 0; i < modes->count(); ++i)
        entries << modes->itemText(i);
    EXPECT_EQ(entries, (QStringList{"Text", "Hex"}));
    EXPECT_EQ(modes->currentText(), "Text") << "at every start";
    EXPECT_FALSE(modes->accessibleDescription().isEmpty());
    EXPECT_EQ(field(*form)->accessibleName(), "Line to send");
    chooseMode(*form, "Hex");
    // The field's accessible name changes with the mode, so a screen reader tells which kind of
    // text is expected.
    EXPECT_EQ(field(*form)->accessibleName(), "Bytes to send in hex");
    EXPECT_TRUE(field(*form)->placeholderText().contains("1b 5b 41"));
}

} // namespace
