// Screen readers and keyboard users find their way around the window.

#include "AccessibilitySwitch.h"
#include "Announcer.h"
#include "ConsoleFixture.h"
#include "FindBar.h"
#include "LogView.h"
#include "PtyBoard.h"
#include "Sercado.h"
#include "StatusBarView.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

using Accessibility = ConsoleFixture;

QAccessibleInterface* accessibleOf(const TForm9& form, const char* control) {
    auto* widget = form.findChild<QWidget*>(QString::fromLatin1(control));
    EXPECT_NE(widget, nullptr) << control;
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// A voice-control user says what the screen shows ("click Start"), and a screen reader says
// whether monitoring runs: the name is the visible label, the purpose is the description. Lists
// are named by their shown entry, as AT-SPI readers expect.
TEST_F(Accessibility, NamesAreTheVisibleLabelsAndDescriptionsThePurpose) {
    auto form = makeWindow();
    const struct {
        const char* control;
        QString name;
        QString description;
    } cases[] = {{"ComboBox1", "C Drive (/)", "Watch drive"},
                 {"ComboBox3", "9600", "Speed in bits per second"},
                 {"Button1", "Start", "Starts or stops monitoring the serial port"},
                 {"LogClear", "LogClear", "Clears the log"},
                 {"Memo1", "Log", ""},
                 {"SendField", "Line to send", ""},
                 {"LineEnd", "CR+LF", "Line end sent after each line"},
                 {"Send", "Send", "Sends the line to the board, then the chosen line end"},
                 {"Reset", "Reset",
                  "Resets the board (Ctrl+Shift+B): sends a serial break, which an mbed board's "
                  "interface chip answers by resetting the target"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        QAccessibleInterface* accessible = accessibleOf(*form, c.control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name);
        if (!c.description.isEmpty()) {
            EXPECT_EQ(accessible->text(QAccessible::Description), c.description);
        }
    }
    EXPECT_EQ(accessibleOf(*form, "ComboBox2")->text(QAccessible::Description), "Serial port");
    // The field has no label: its name and its placeholder say what it is for.
    EXPECT_TRUE(
        form->findChild<QLineEdit*>("SendField")->placeholderText().startsWith("Line to send"));
}

TEST_F(Accessibility, TheButtonsNameFollowsItsLabelThroughStartAndStop) {
    PtyBoard board;
    board.installAs("ttyACM0");
    auto form = makeWindow();
    QAccessibleInterface* button = accessibleOf(*form, "Button1");
    clickStartStop(*form);
    ASSERT_EQ(form->Button1()->text(), "Stop");
    EXPECT_EQ(button->text(QAccessible::Name), "Stop");
    clickStartStop(*form);
    EXPECT_EQ(button->text(QAccessible::Name), "Start");
}

// Orca reads a field up to the end of the last run of text attributes it is given: a run that
// stops short of the text's end drops its last character. The fields are still line fields to
// the reader: their text, caret and selection as the field has them.
TEST_F(Accessibility, TheFieldsAreReadWholeAsLineFields) {
    auto form = makeWindow();
    form->show();
    form->findBar()->open();
    for (const char* name : {"SendField", "FindText"}) {
        SCOPED_TRACE(name);
        auto* field = form->findChild<QLineEdit*>(name);
        ASSERT_NE(field, nullptr);
        field->setText("help");
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        QAccessibleTextInterface* text = accessible->textInterface();
        ASSERT_NE(text, nullptr);
        for (int offset : {0, 2, 3, 4}) {
            int start = -1;
            int end = -1;
            text->attributes(offset, &start, &end);
            EXPECT_EQ(start, 0) << "at " << offset;
            EXPECT_EQ(end, 4) << "at " << offset;
        }
        EXPECT_EQ(accessible->role(), QAccessible::EditableText);
        EXPECT_TRUE(accessible->state().editable);
        EXPECT_EQ(accessible->text(QAccessible::Value), "help");
        EXPECT_EQ(text->text(0, text->characterCount()), "help");
        field->setSelection(1, 2);
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        EXPECT_EQ(text->selectionCount(), 1);
        EXPECT_EQ(std::pair(start, end), std::pair(1, 3));
        EXPECT_EQ(text->cursorPosition(), field->cursorPosition());
        // Where each character is, on the screen, left to right inside the field.
        const QRect fieldOnScreen(field->mapToGlobal(QPoint(0, 0)), field->size());
        const QRect first = text->characterRect(0);
        const QRect last = text->characterRect(3);
        EXPECT_TRUE(fieldOnScreen.contains(first) && fieldOnScreen.contains(last));
        EXPECT_GT(first.width(), 0);
        EXPECT_LT(first.right(), last.left());
        EXPECT_EQ(text->offsetAtPoint(last.center()), 3);
        accessible->editableTextInterface()->replaceText(0, 1, "y");
        EXPECT_EQ(field->text(), "yelp");
    }
}

// What the focus does not show is said through the window's announcer: Start's new label with
// the state it brings, the board going, a passing note, find's status.
TEST_F(Accessibility, TheWindowAnnouncesWhatTheFocusDoesNotShow) {
    PtyBoard board;
    board.installAs("ttyACM0");
    auto form = makeWindow();
    QSignalSpy announced(form->announcer(), &Announcer::announced);
    const auto said = [&] {
        QCoreApplication::processEvents();
        QStringList messages;
        for (const QList<QVariant>& message : std::as_const(announced))
            messages << message.at(0).toString();
        announced.clear();
        return messages;
    };
    clickStartStop(*form);
    EXPECT_EQ(said(), QStringList{"Stop. Monitoring"});
    board.hangUp();
    ASSERT_TRUE(tickUntil(*form, [&] { return !form->Sercado()->Connect(); }));
    EXPECT_EQ(said(), QStringList{"Board away"});
    clickStartStop(*form);
    EXPECT_EQ(said(), QStringList{"Start. Stopped"});
    auto* bar = form->findChild<StatusBarView*>();
    ASSERT_NE(bar, nullptr);
    bar->setNote("A note for a while", 5000);
    EXPECT_EQ(said(), QStringList{"A note for a while"});
    bar->setNote(QString());
    bar->setNote("Copying the log: 5 %");
    EXPECT_EQ(said(), QStringList{}) << "a note going, or one of something under way, says nothing";

    for (int i = 0; i < 5; ++i)
        form->Memo1()->addLine("abc");
    form->findBar()->open();
    auto* find = form->findChild<QLineEdit*>("FindText");
    QTest::keyClicks(find, "abc");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->findBar()->status() == "5 of 5"; }, 5000));
    const QStringList found = said();
    EXPECT_EQ(found.count("5 of 5"), 1)
        << "once, however many keys kept it: " << found.join(", ").toStdString();
    QTest::keyClick(find, Qt::Key_X);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->findBar()->status() == "No matches"; }, 5000));
    EXPECT_EQ(said(), QStringList{"No matches"});
}

std::vector<QAccessible::Event>& fieldEvents() {
    static std::vector<QAccessible::Event> events;
    return events;
}

void collectFieldEvents(QAccessibleEvent* event) {
    const QObject* object = event->object();
    if (object && object->objectName() == "FindText")
        fieldEvents().push_back(event->type());
}

// Orca takes the focus from the focus event: a caret or selection of the field told before it
// makes the new focus silent.
TEST_F(Accessibility, TheFindFieldsFocusIsToldBeforeItsCaret) {
    auto form = makeWindow();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Memo1()->setFocus();
    fieldEvents().clear();
    QAccessible::installUpdateHandler(collectFieldEvents);
    ASSERT_TRUE(switchAccessibility(true));
    QTest::keyClick(form->Memo1(), Qt::Key_F, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(switchAccessibility(false));
    QAccessible::installUpdateHandler(nullptr);

    std::vector<QAccessible::Event> told;
    for (const QAccessible::Event event : fieldEvents()) {
        if (event == QAccessible::Focus || event == QAccessible::TextCaretMoved ||
            event == QAccessible::TextSelectionChanged)
            told.push_back(event);
    }
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), QAccessible::Focus) << "of " << told.size() << " events";
}

// The objects Tab reaches from `first` on, as many as `count`.
QStringList tabOrderFrom(const TForm9& form, const char* first, qsizetype count) {
    QStringList order;
    QWidget* widget = form.findChild<QWidget*>(QString::fromLatin1(first));
    order << widget->objectName();
    while (order.size() < count) {
        widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(&form))
            widget = widget->nextInFocusChain();
        order << widget->objectName();
    }
    return order;
}

TEST_F(Accessibility, TabWalksThePanelThenTheLogThenTheSendRow) {
    auto form = makeWindow();
    const QStringList order{"ComboBox1", "ComboBox2", "Button1",   "ComboBox3",
                            "LogClear",  "Memo1",     "SendField", "SendMode",
                            "LineEnd",   "Send",      "Reset",     "ComboBox1"};
    EXPECT_EQ(tabOrderFrom(*form, "ComboBox1", order.size()), order);
}

TEST_F(Accessibility, TheSendRowComesAfterTheFindBar) {
    auto form = makeWindow();
    form->show();
    form->FindClick(nullptr);
    const QStringList order = tabOrderFrom(*form, "Memo1", 11);
    EXPECT_EQ(order.first(), "Memo1");
    EXPECT_EQ(order.at(1), "FindText");
    EXPECT_EQ(order.mid(order.size() - 5),
              (QStringList{"SendField", "SendMode", "LineEnd", "Send", "Reset"}))
        << order.join(" ").toStdString();
}

// Plain Ctrl keys keep their meaning in the field; the window's keys still work from it.
TEST_F(Accessibility, TheWindowsKeysWorkFromTheSendField) {
    auto form = makeWindow();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto* field = form->findChild<QLineEdit*>("SendField");
    field->setFocus();
    field->setText("abc");
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), "abc") << "Ctrl+A selects the field's text";

    QTest::keyClick(field, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(form->findBar()->isVisible());
    auto* find = form->findChild<QLineEdit*>("FindText");
    EXPECT_EQ(QApplication::focusWidget(), find);
    form->Memo1()->addLine("abc");
    QTest::keyClicks(find, "abc");
    FindBar* bar = form->findBar();
    const auto found = [&] { return !bar->searching() && form->Memo1()->hasSelection(); };
    ASSERT_TRUE(QTest::qWaitFor(found, 5000));
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        form->Memo1()->clearSelection();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F3, modifiers);
        EXPECT_TRUE(QTest::qWaitFor(found, 5000)) << "F3 and Shift+F3 find from the field";
        EXPECT_EQ(form->Memo1()->selectedText(), "abc");
    }
    EXPECT_EQ(field->text(), "abc");

    // Keys as the user presses them: an open menu has the keyboard.
    const auto press = [](Qt::Key key) {
        QWidget* to = QApplication::activePopupWidget();
        QTest::keyClick(to ? to : QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
    };
    field->setFocus();
    press(Qt::Key_F10);
    auto* menuBar = form->findChild<QMenuBar*>("MenuBar1");
    ASSERT_NE(menuBar->activeAction(), nullptr);
    EXPECT_EQ(menuBar->activeAction()->text(), "LineControl");
    // The first Escape closes the open menu, the second leaves the menu bar.
    press(Qt::Key_Escape);
    press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }))
        << "Escape gives the keyboard back to the field";

    // View > Sent Lines: the keyboard comes back once the item is chosen. Each menu opens with no
    // item current, as the first does at F10.
    for (const Qt::Key key : {Qt::Key_F10, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down,
                              Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return})
        press(key);
    EXPECT_TRUE(form->findChild<QAction*>("SentLines")->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }))
        << "a chosen item gives the keyboard back to the field";
}

TEST_F(Accessibility, F10OpensTheMenuBar) {
    auto form = makeWindow();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    form->Button1()->setFocus();
    QTest::keyClick(form->Button1(), Qt::Key_F10);
    auto* menuBar = form->findChild<QMenuBar*>("MenuBar1");
    ASSERT_NE(menuBar->activeAction(), nullptr);
    EXPECT_EQ(menuBar->activeAction()->text(), "LineControl");
}

// A menu item chosen from the keyboard gives the keys back to where they were: the log's caret
// keys reach the log again, not the menu bar.
TEST_F(Accessibility, AMenuItemChosenAfterF10LeavesTheFocusWhereItWas) {
    auto form = makeWindow();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    form->Memo1()->setFocus();
    QTest::keyClick(form->Memo1(), Qt::Key_F10);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr) << "the first menu is open";
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1());
}

std::vector<QObject*>& focusTold() {
    static std::vector<QObject*> objects;
    return objects;
}

void collectFocusTold(QAccessibleEvent* event) {
    if (event->type() == QAccessible::Focus)
        focusTold().push_back(event->object());
}

// Along the menu bar, Left and Right open the menu beside, round the ends. The control that has
// the focus keeps it without being told to a screen reader again at each step, which would have
// it say that control (and the window's title) instead of the menu.
TEST_F(Accessibility, LeftAndRightWalkTheMenuBarWithoutTellingTheFocusAgain) {
    auto form = makeWindow();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    form->Memo1()->setFocus();
    QTest::keyClick(form->Memo1(), Qt::Key_F10);
    auto* menuBar = form->findChild<QMenuBar*>("MenuBar1");
    focusTold().clear();
    QAccessible::installUpdateHandler(collectFocusTold);
    ASSERT_TRUE(switchAccessibility(true));
    QStringList opened;
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left,
                              Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}) {
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, key);
        opened << menuBar->activeAction()->text();
        ASSERT_TRUE(menuBar->activeAction()->menu()->isVisible()) << opened.last().toStdString();
    }
    EXPECT_TRUE(switchAccessibility(false));
    QAccessible::installUpdateHandler(nullptr);
    EXPECT_EQ(opened, (QStringList{"Color", "View", "Board", "View", "Color", "LineControl",
                                   "About", "Board"}));
    EXPECT_EQ(std::count(focusTold().begin(), focusTold().end(), form->Memo1()), 0);
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1());
    // Escape closes the menu the walk opened, and then leaves the bar, as after F10.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form->Memo1(); }));
    EXPECT_EQ(menuBar->activeAction(), nullptr);
}

// A key that changes a closed list's entry has the window say the new entry; a change the
// program makes, or a key that changes nothing, says nothing.
TEST_F(Accessibility, AKeyThatChangesAClosedListSaysTheNewEntry) {
    PtyBoard board;
    board.installAs("ttyACM0");
    PtyBoard second;
    second.installInto(board.tree(), "ttyACM1");
    auto form = makeWindow();
    QSignalSpy announced(form->announcer(), &Announcer::announced);
    for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3", "LineEnd"}) {
        SCOPED_TRACE(name);
        auto* list = form->findChild<QComboBox*>(name);
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(0);
        announced.clear();
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Down);
        list->setCurrentIndex(0);
        QCoreApplication::processEvents();
        ASSERT_EQ(announced.size(), 1);
        EXPECT_EQ(announced.at(0).at(0).toString(), list->itemText(1));
    }
}

} // namespace
