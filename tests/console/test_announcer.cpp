// What the window says to a screen reader goes out as notifications shown anew: Orca speaks a
// notification when it is shown, and reads its name when it gets round to it.

#include "AccessibilitySwitch.h"
#include "Announcer.h"
#include "QtPrinters.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<QObject*>& shown() {
    static std::vector<QObject*> objects;
    return objects;
}

void collectShown(QAccessibleEvent* event) {
    if (event->type() == QAccessible::ObjectShow)
        shown().push_back(event->object());
}

class Announcing : public testing::Test {
protected:
    Announcing() : announced(&announcer, &Announcer::announced) {
        window.resize(200, 100);
        window.show();
    }

    // The end of the event loop's pass the text was said in.
    static void endPass() { QCoreApplication::processEvents(); }

    QWidget window;
    Announcer announcer{&window};
    QSignalSpy announced;
};

TEST_F(Announcing, WhatIsSaidInOnePassGoesOutAsOneMessageOfSentences) {
    const struct {
        QStringList said;
        QString message;
    } cases[] = {{{"Stop", "Monitoring"}, "Stop. Monitoring"},
                 {{"Dropped.", "Port closed"}, "Dropped. Port closed"},
                 {{"", "No matches", ""}, "No matches"},
                 {{"3 of 5"}, "3 of 5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        announced.clear();
        for (const QString& text : c.said)
            announcer.say(text);
        EXPECT_EQ(announced.size(), 0) << "nothing before the pass ends";
        endPass();
        ASSERT_EQ(announced.size(), 1);
        EXPECT_EQ(announced.at(0).at(0).toString(), c.message);
    }
    announcer.say("");
    endPass();
    EXPECT_EQ(announced.size(), 1) << "nothing said, nothing announced";
}

// Each message is shown anew, by a notification that still holds it after the next one went out,
// so a screen reader that asks late still reads what the event was for.
TEST_F(Announcing, EachMessageIsANotificationShownAnewThatKeepsItsText) {
    shown().clear();
    QAccessible::installUpdateHandler(collectShown);
    ASSERT_TRUE(switchAccessibility(true));
    for (const char* message : {"Stop", "Start", "Stop"}) {
        announcer.say(message);
        endPass();
    }
    EXPECT_TRUE(switchAccessibility(false));
    QAccessible::installUpdateHandler(nullptr);

    ASSERT_EQ(shown().size(), 3u);
    const QStringList expected{"Stop", "Start", "Stop"};
    for (size_t i = 0; i < shown().size(); ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(shown()[i]);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->role(), QAccessible::Notification);
        EXPECT_EQ(notice->text(QAccessible::Name), expected.at(int(i)));
        EXPECT_FALSE(notice->state().focusable);
    }
    EXPECT_NE(shown()[0], shown()[1]);
    EXPECT_NE(shown()[1], shown()[2]);
}

} // namespace
