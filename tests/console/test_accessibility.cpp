// Screen readers and keyboard users find their way around the window.

#include "ConsoleFixture.h"
#include "LogView.h"

#include <QAccessible>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

using Accessibility = ConsoleFixture;

TEST_F(Accessibility, EveryControlHasAName) {
    auto form = makeWindow();
    const struct {
        const char* control;
        QString name;
    } cases[] = {{"ComboBox1", "Watch drive"},
                 {"ComboBox2", "Serial port"},
                 {"ComboBox3", "Speed in bits per second"},
                 {"Button1", "Start or stop monitoring"},
                 {"LogClear", "Clear the log"},
                 {"Memo1", "Log"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        auto* widget = form->findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(widget, nullptr);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        // On Linux, Qt names a combo box by its current value, as AT-SPI readers expect, and
        // says what the list is for in its description.
        const bool isList = qobject_cast<QComboBox*>(widget) != nullptr;
        EXPECT_EQ(accessible->text(isList ? QAccessible::Description : QAccessible::Name), c.name);
    }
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

} // namespace
