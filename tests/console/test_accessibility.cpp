// Screen readers and keyboard users find their way around the window.

#include "ConsoleFixture.h"
#include "LogView.h"
#include "PtyBoard.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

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
                 {"Memo1", "Log", ""}};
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

TEST_F(Accessibility, TabWalksThePanelThenTheLog) {
    auto form = makeWindow();
    const QStringList order{"ComboBox1", "ComboBox2", "Button1", "ComboBox3", "LogClear", "Memo1"};
    QWidget* widget = form->findChild<QWidget*>("ComboBox1");
    for (int i = 1; i < order.size(); ++i) {
        widget = widget->nextInFocusChain();
        while (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(form.get()))
            widget = widget->nextInFocusChain();
        EXPECT_EQ(widget->objectName(), order[i]);
    }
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

} // namespace
