// The window from start-up through Start, the receive display and Stop, with a pseudo-terminal
// standing for the board.

#include "ConsoleFixture.h"
#include "HoldingChild.h"
#include "LogView.h"
#include "PtyBoard.h"
#include "SendRow.h"
#include "Sercado.h"
#include "StatusBarView.h"
#include "Theme.h"
#include "environment.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

using Window = ConsoleFixture;

// The texts come back in row order, so a comparison with a fixed list checks both the entries and
// their order.
QStringList itemsOf(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

// Finds the menu action by its object name, not by its visible text. The name must belong to an
// existing action, because findChild gives null for an unknown one and the result is used at once.
bool checked(const TForm9& form, const char* item) {
    return form.findChild<QAction*>(QString::fromLatin1(item))->isChecked();
}

// The board is installed before the window is made, so its port is listed and selected at start-up
// without the list being opened.
TEST_F(Window, StartsClosedWithListsAndOneEmptyLine) {
    PtyBoard board;
    board.installAs("ttyACM0");
    auto form = makeWindow();
    EXPECT_EQ(form->objectName(), "Form9");
    EXPECT_EQ(form->windowTitle(), "Com Close  Vantiro Version 1.03");
    EXPECT_EQ(form->Button1()->text(), "Start");
    EXPECT_FALSE(form->Timer1()->isActive());
    EXPECT_EQ(form->Timer1()->interval(), 50);
    EXPECT_FALSE(form->Sercado()->Connect());
    EXPECT_EQ(form->Sercado()->BaudRate(), 9600u);
    EXPECT_EQ(itemsOf(form->ComboBox3()), (QStringList{"9600", "57600", "115200"}));
    EXPECT_EQ(form->ComboBox3()->currentText(), "9600");
    EXPECT_EQ(itemsOf(form->ComboBox1()),
              (QStringList{"C Drive (/)", "D Drive (/media/ann/MBED)"}));
    EXPECT_EQ(form->ComboBox1()->currentIndex(), 0);
    EXPECT_EQ(form->ComboBox2()->currentText(),
              "COM1     :    mbed Serial Port (" + board.devicePath() + ")");
    EXPECT_EQ(logLines(*form), QStringList{""});
    EXPECT_TRUE(checked(*form, "LF"));
    EXPECT_TRUE(checked(*form, "BsBlack"));
    EXPECT_EQ(appliedStyleBook(form.get()), "StyleBook2");
    EXPECT_TRUE(errors.isEmpty());
}

// The LPT1 entry is left out, so the three ports give two rows. The mbed port is selected although
// it comes second.
TEST_F(Window, PortListFromThePlatformLayer) {
    // The port source is replaced before makeWindow, because the window fills its list while it is
    // being made.
    platform::environment().serialPorts = [] {
        return QList<platform::SerialPortInfo>{{"COM3", "USB Serial Port (COM3)"},
                                               {"LPT1", "Printer Port (LPT1)"},
                                               {"COM5", "mbed Serial Port (COM5)"}};
    };
    auto form = makeWindow();
    EXPECT_EQ(itemsOf(form->ComboBox2()), (QStringList{"COM3     :    USB Serial Port (COM3)",
                                                       "COM5     :    mbed Serial Port (COM5)"}));
    EXPECT_EQ(form->ComboBox2()->currentIndex(), 1);
    // The setting matches the row in the list, 1 here, and not the port number, which is 5 for the
    // selected entry.
    EXPECT_EQ(form->ComPortSetting(), 1);
}

// Opens the list as a click would, and closes it again.
void openList(QComboBox* list) {
    // The refill hangs on the opening, so what a test reads after this call is the refilled list.
    // Hiding it again leaves no popup in the way of later steps.
    list->showPopup();
    list->hidePopup();
}

TEST_F(Window, PortListOpenedWhileStoppedShowsABoardPluggedInLater) {
    QList<platform::SerialPortInfo> ports{{"COM1", "Serial Port (/dev/ttyS0)"},
                                          {"COM2", "USB Serial Port (/dev/ttyUSB0)"}};
    // The list is captured by reference, so a later change to ports is seen at the next refill. It
    // is declared before the window and therefore outlives it.
    platform::environment().serialPorts = [&ports] { return ports; };
    auto form = makeWindow();
    // With no mbed port present the first row is selected. This is the starting point for the
    // change of selection below.
    ASSERT_EQ(form->ComboBox2()->currentIndex(), 0);

    // The user has picked nothing yet, so the refill is free to move the selection from COM1 to
    // the new mbed port.
    ports.append(platform::SerialPortInfo{"COM3", "mbed Serial Port (/dev/ttyACM0)"});
    openList(form->ComboBox2());
    EXPECT_EQ(itemsOf(form->ComboBox2()).size(), 3);
    EXPECT_EQ(form->ComboBox2()->currentText(), "COM3     :    mbed Serial Port (/dev/ttyACM0)");

    // A port the user picks stays picked across a refill while it is there.
    form->ComboBox2()->setCurrentIndex(1);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent
    // by hand to make this count as a pick.
    emit form->ComboBox2()->activated(1);
    // The new entry goes in front, which moves the picked COM2 from row 1 to row 2. The pick must
    // follow the port and not the row, and must also hold against another mbed port.
    ports.prepend(platform::SerialPortInfo{"COM4", "mbed Serial Port (/dev/ttyACM1)"});
    openList(form->ComboBox2());
    EXPECT_EQ(form->ComboBox2()->currentText(), "COM2     :    USB Serial Port (/dev/ttyUSB0)");
    // The order is now COM4, COM1, COM2, COM3, so index 2 takes away the picked port. The
    // selection then falls back to the first mbed port, COM4, ahead of COM3.
    ports.removeAt(2);
    openList(form->ComboBox2());
    EXPECT_EQ(form->ComboBox2()->currentText(), "COM4     :    mbed Serial Port (/dev/ttyACM1)");
}

TEST_F(Window, PortListStaysAsItIsWhileMonitoring) {
    PtyBoard board;
    board.installAs("ttyACM0");
    auto form = makeWindow();
    clickStartStop(*form);
    ASSERT_EQ(form->Button1()->text(), "Stop");
    const QString before = form->ComboBox2()->currentText();
    PtyBoard second;
    // The second board goes into the first one's tree, so that both show up in one listing, as the
    // two entries after Stop confirm.
    second.installInto(board.tree(), "ttyACM1");
    openList(form->ComboBox2());
    EXPECT_EQ(itemsOf(form->ComboBox2()), QStringList{before});
    clickStartStop(*form);
    // Once stopped, opening the list refills it: the second port appears, and the one that was
    // monitored stays selected.
    openList(form->ComboBox2());
    EXPECT_EQ(itemsOf(form->ComboBox2()).size(), 2);
    EXPECT_EQ(form->ComboBox2()->currentText(), before);
}

// Whether the window monitors is the window's to say, not a control's text: the port list and the
// status bar ask it, so a button that reads otherwise changes neither. Only a click on the button
// goes by what it reads.
TEST_F(Window, ThePortListAndTheStatusBarFollowTheWindowsStateNotTheButtonsText) {
    PtyBoard board;
    board.installAs("ttyACM0");
    auto form = makeWindow();
    PtyBoard second;
    const struct {
        const char* what;
        bool monitoring;
        const char* buttonReads;
        const char* stateShown;
        qsizetype listed; // after the list opens
    } cases[] = {
        {"monitoring, the button reading Start", true, "Start", "Monitoring", 1},
        {"stopped, the button reading Stop", false, "Stop", "Stopped", 2},
    };
    // The order of the cases matters. The second board is installed only in the stopped case,
    // where a count of 2 shows that the list was refilled although the button reads Stop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.monitoring)
            clickStartStop(*form);
        else
            second.installInto(board.tree(), "ttyACM1");
        const QString buttonText = form->Button1()->text();
        form->Button1()->setText(QString::fromLatin1(c.buttonReads));
        openList(form->ComboBox2());
        form->statusBarView()->refresh();
        EXPECT_EQ(itemsOf(form->ComboBox2()).size(), c.listed);
        EXPECT_EQ(form->findChild<QLabel*>("StatusState")->text(), c.stateShown);
        EXPECT_EQ(form->statusBarView()->shown().port, "COM1");
        // The true caption must be back before the click below. A click goes by the caption, so
        // with Start left on the button it would not stop the monitoring.
        form->Button1()->setText(buttonText);
        if (c.monitoring)
            clickStartStop(*form);
    }
}

TEST_F(Window, CannotBeShrunkBelowItsPanelAndAFewRowsOfLog) {
    auto form = makeWindow();
    const QSize least = form->minimumSize();
    EXPECT_EQ(least.width(), 660);
    auto* panel = form->findChild<QWidget*>("Rectangle1");
    const int below = form->sendRow()->sizeHint().height() + form->statusBar()->sizeHint().height();
    // What the menu bar, panel, send row and status bar leave of the least height, in whole log
    // rows. Integer division drops a partial row: 95 pixels at a spacing of 18 count as 5 rows.
    const int rows =
        (least.height() - form->menuBar()->sizeHint().height() - panel->height() - below) /
        form->Memo1()->fontMetrics().lineSpacing();
    EXPECT_GE(rows, 4);
    EXPECT_LE(rows, 6);
    form->show();
    // Far below the minimum on purpose: Qt holds the window at its minimum size, and the panel is
    // then checked at its tightest.
    form->resize(10, 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->size(), least);
    // Only direct children are checked, because geometry() is relative to a widget's own parent
    // and can be compared with the panel's rectangle only for them.
    for (QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(panel->rect().contains(control->geometry()))
            << control->objectName().toStdString();
}

// At every text size the window keeps a few rows of log and its panel whole: it grows where a
// larger size needs it to, keeps its size otherwise, and may be made lower again after a smaller
// one.
TEST_F(Window, KeepsAFewRowsOfLogAtEveryTextSize) {
    auto form = makeWindow();
    form->show();
    QCoreApplication::processEvents();
    const QSize design = form->size();
    auto* panel = form->findChild<QWidget*>("Rectangle1");
    // The order matters, because the window and its text size carry over from case to case. Each
    // case after the first starts at the least size of the one before, so going from 8 back to 48
    // pixels tests growth from the smallest window.
    const struct {
        const char* item; // pressed until the size stays
        int pixels;
    } cases[] = {
        {"LargerText", 48}, {"SmallerText", 8}, {"LargerText", 48}, {"NormalTextSize", 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixels);
        const QSize before = form->size();
        // Enough presses to go from one end of the range to the other. Those beyond the limit must
        // leave the size where it is.
        for (int k = 0; k < 30; ++k)
            choose(*form, c.item);
        QCoreApplication::processEvents();
        ASSERT_EQ(form->Memo1()->font().pixelSize(), c.pixels);
        const QSize least = form->minimumSize();
        EXPECT_EQ(least.width(), 660);
        const int rowHeight = form->Memo1()->fontMetrics().lineSpacing();
        EXPECT_GE(form->Memo1()->viewport()->height(), 4 * rowHeight) << "at the size it had";
        // expandedTo takes the larger width and the larger height separately. From 660 by 500 with
        // a least size of 660 by 560 the window becomes 660 by 560, while from 660 by 600 it stays
        // as it was.
        EXPECT_EQ(form->size(), before.expandedTo(least)) << "grown only where it must";
        form->resize(10, 10);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->size(), least);
        EXPECT_GE(form->Memo1()->viewport()->height(), 4 * rowHeight);
        for (QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(panel->rect().contains(control->geometry()))
                << control->objectName().toStdString();
        EXPECT_LE(least.height(), design.height()) << "the design size holds every text size";
    }
}

// The long volume label is mounted before the window is made, so the drive list has an entry that
// puts the popup's width to the test.
TEST_F(Window, DropDownListsOpenAsWideAsTheirLongestEntry) {
    mounts.mount("/media/ann/A VERY LONG VOLUME LABEL FOR A BOARD");
    auto form = makeWindow();
    form->show();
    for (QComboBox* list : {form->ComboBox1(), form->ComboBox2(), form->ComboBox3()}) {
        SCOPED_TRACE(list->objectName().toStdString());
        list->showPopup();
        // Measured with the font of the popup's view, which draws the entries and may differ from
        // that of the closed box.
        const QFontMetrics metrics(list->view()->font());
        int longest = 0;
        for (const QString& item : itemsOf(list))
            longest = std::max(longest, metrics.horizontalAdvance(item));
        EXPECT_GE(list->view()->width(), longest);
        list->hidePopup();
    }
}

// A port that another program reads is not shared: its lines would go to whichever reader asks
// first. The name shows as the program has it, markup and all.
TEST_F(Window, StartFailsWhenAnotherProgramHasThePortOpen) {
    PtyBoard board;
    board.installAs("ttyACM0");
    // The other process opens the port without locking it, so a refused lock cannot be what gives
    // it away. The markup in its name must reach the error detail unchanged.
    HoldingChild reader(board.slavePath(), {.lock = false, .name = "<b>evil</b>"});
    // Start must meet a port that is already held, otherwise it would succeed and the test would
    // prove nothing.
    ASSERT_TRUE(reader.held());
    auto form = makeWindow();
    clickStartStop(*form);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().message, "Com Port Open Error");
    EXPECT_TRUE(
        errors.first().detail.contains(QString("in use by <b>evil</b> (PID %1)").arg(reader.pid())))
        << errors.first().detail.toStdString();
    EXPECT_FALSE(form->Sercado()->Connect());
}

TEST_F(Window, StartAndStopWithStatusLinesAndCaptions) {
    PtyBoard board;
    board.installAs("ttyACM0");
    auto form = makeWindow();
    // Row 2 is 115200. It is chosen before Start, and the check after Start shows that the port
    // was opened with it and not with the initial 9600.
    form->ComboBox3()->setCurrentIndex(2);
    clickStartStop(*form);
    ASSERT_TRUE(errors.isEmpty()) << errors.first().message.toStdString();
    EXPECT_EQ(form->Button1()->text(), "Stop");
    EXPECT_EQ(form->windowTitle(), "Com Open  Vantiro Version 1.03");
    EXPECT_TRUE(form->Timer1()->isActive());
    EXPECT_TRUE(form->Sercado()->Connect());
    EXPECT_TRUE(form->ConnectFlag);
    EXPECT_EQ(form->Sercado()->Port(), 1);
    EXPECT_EQ(form->Sercado()->BaudRate(), 115200u);
    EXPECT_EQ(logLines(*form), (QStringList{"", "Open Com Port " + kStamp}));

    clickStartStop(*form);
    EXPECT_EQ(form->Button1()->text(), "Start");
    EXPECT_EQ(form->windowTitle(), "Com Close  Vantiro Version 1.03");
    EXPECT_FALSE(form->Timer1()->isActive());
    EXPECT_FALSE(form->Sercado()->Connect());
    EXPECT_FALSE(form->ConnectFlag);
    // Stop ends the received line twice. Nothing was pending here, so each ending adds an empty
    // line after the closing status.
    EXPECT_EQ(logLines(*form),
              (QStringList{"", "Open Com Port " + kStamp, "Close Com Port " + kStamp, "", ""}));
}

TEST_F(Window, BoardTextShowsAsItArrives) {
    // The road of received text: o, k, CR, LF in CR+LF mode shows "ok" once.
    settings.writeFile("[Setting]\nLineControl=2\n");
    PtyBoard board;
    board.installAs("ttyACM0");
    auto form = makeWindow();
    clickStartStop(*form);
    // The first letter is sent alone, so it has to be on show before its line has ended. The rest
    // then extends that same line.
    ASSERT_TRUE(board.send("o"));
    ASSERT_TRUE(tickUntilLastLine(*form, "o"));
    ASSERT_TRUE(board.send("k\r\n"));
    // The text alone would not tell whether the line end has arrived, since the last line may
    // already read ok. FPe goes back to 0 when the line is ended, so the wait is on that.
    ASSERT_TRUE(tickUntil(*form, [&] { return form->Receive.FPe == 0; }));
    EXPECT_EQ(logLines(*form), (QStringList{"", "Open Com Port " + kStamp, "ok"}));

    ASSERT_TRUE(board.send("par"));
    ASSERT_TRUE(tickUntilLastLine(*form, "par"));
    clickStartStop(*form);
    // Here a line is pending at Stop. The first ending only finishes par as it stands and the
    // second adds one empty line, against two when nothing is pending.
    EXPECT_EQ(logLines(*form).mid(2), (QStringList{"ok", "par", "Close Com Port " + kStamp, ""}));
}

TEST_F(Window, NothingLostWhenTheBoardSendsFasterThanOneReadPerTick) {
    // Blocks of nearly a whole input queue with one tick between them: a tick that took only one
    // 64-byte read would leave the queue full and the board's writes would stall.
    PtyBoard board;
    board.installAs("ttyACM0");
    auto form = makeWindow();
    clickStartStop(*form);
    QStringList expected;
    // A block is 50 lines of 71 bytes, or 3550 bytes, which would take 56 reads of 64 bytes. The
    // single tick after it has to drain far more than one read.
    for (int block = 0; block < 8; ++block) {
        QByteArray sent;
        for (int i = 0; i < 50; ++i) {
            // Lines are numbered through from 0 to 399 and padded to equal length, so a lost,
            // repeated or misplaced line shows up in the comparison.
            const QByteArray line = QByteArray::number(block * 50 + i).rightJustified(70, '.');
            sent += line + '\n';
            expected.append(QString::fromLatin1(line));
        }
        ASSERT_TRUE(board.send(sent, 2000)) << "block " << block;
        tick(*form);
    }
    // 402 lines are the first empty one, the opening status and the 400 sent. The comparison below
    // skips the first two.
    ASSERT_TRUE(tickUntil(
        *form, [&] { return form->Memo1()->lineCount() >= 402; }, 10000));
    EXPECT_EQ(logLines(*form).mid(2), expected);
}

TEST_F(Window, FailedStartLeavesTheWindowAsItWas) {
    struct Case {
        const char* name;
        QList<platform::SerialPortInfo> ports;
        QString message;
    };
    // Start fails at a different point in each case: with no entry at all, with an entry that has
    // no digits after COM, and with a valid number that has no device behind it.
    const Case cases[] = {
        {"no_port", {}, "No serial port is selected."},
        {"no_number", {{"COMab", "mbed"}}, "The serial port entry has no port number."},
        {"absent_device", {{"COM7", "mbed Serial Port"}}, "Com Port Open Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list of errors outlives a pass of the loop, so it is emptied for the count of 1 to
        // cover this case alone.
        errors.clear();
        const auto ports = c.ports;
        platform::environment().serialPorts = [ports] { return ports; };
        auto form = makeWindow();
        // Row 1 differs from the row selected at start-up, so the saved rate can be told from the
        // default. The settings file holds the row, 1, and not the rate, 57600.
        form->ComboBox3()->setCurrentIndex(1);
        clickStartStop(*form);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.first().message, c.message);
        EXPECT_EQ(form->Button1()->text(), "Start");
        EXPECT_EQ(form->windowTitle(), "Com Close  Vantiro Version 1.03");
        EXPECT_FALSE(form->Timer1()->isActive());
        EXPECT_FALSE(form->Sercado()->Connect());
        EXPECT_FALSE(form->ConnectFlag);
        EXPECT_EQ(logLines(*form), QStringList{""});
        EXPECT_TRUE(settings.readFile().contains("Rate=1")) << "saved before the failure";
    }
}

TEST_F(Window, ClosingTheWindowClosesThePort) {
    PtyBoard board;
    board.installAs("ttyACM0");
    auto form = makeWindow();
    clickStartStop(*form);
    ASSERT_TRUE(form->Sercado()->Connect());
    // The window is destroyed while it is still monitoring, with no Stop before it, so releasing
    // the port is left to destruction alone.
    form.reset();
    // The exclusive hold is gone with the window: a second component opens the port.
    TSercado second;
    // Port 1 is the same board the window had open. Open gives 0 on success, which it can do here
    // only after the window has let go.
    second.SetPort(1);
    EXPECT_EQ(second.Open(), 0);
}

} // namespace
