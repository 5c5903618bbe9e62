// The keys the window binds wherever the focus is in it are the program's table's, each bound
// once: a key added to the window and not to the table would be taken from the board in terminal
// mode by surprise, or bound twice.

#include "ConsoleFixture.h"
#include "ProgramKeys.h"

#include <QAction>
#include <QKeySequence>
#include <QMap>
#include <QShortcut>

namespace {

using WindowKeys = ConsoleFixture;

bool windowWide(Qt::ShortcutContext context) {
    return context == Qt::WindowShortcut || context == Qt::ApplicationShortcut;
}

// Each key the window binds, with how many times it is bound.
QMap<int, int> windowBindings(const TForm9& form) {
    QMap<int, int> bound;
    const auto add = [&bound](const QList<QKeySequence>& keys) {
        for (const QKeySequence& key : keys)
            if (!key.isEmpty())
                ++bound[key[0].toCombined()];
    };
    for (const QShortcut* shortcut : form.findChildren<QShortcut*>())
        if (windowWide(shortcut->context()))
            add(shortcut->keys());
    for (const QAction* action : form.findChildren<QAction*>())
        if (windowWide(action->shortcutContext()))
            add(action->shortcuts());
    return bound;
}

QString keyName(int combined) {
    return QKeySequence(QKeyCombination::fromCombined(combined)).toString();
}

TEST_F(WindowKeys, TheWindowBindsTheTablesWindowKeysEachOnce) {
    auto form = makeWindow();
    const QMap<int, int> bound = windowBindings(*form);
    QStringList inTable;
    for (const ProgramKey& entry : kProgramKeys)
        if (entry.live == KeyLive::Window)
            inTable << keyName(entry.key.toCombined());
    QStringList inWindow;
    for (auto key = bound.cbegin(); key != bound.cend(); ++key) {
        inWindow << keyName(key.key());
        EXPECT_EQ(key.value(), 1) << keyName(key.key()).toStdString() << " bound more than once";
    }
    inTable.sort();
    inWindow.sort();
    EXPECT_EQ(inWindow, inTable);
}

} // namespace
