// The menus, LogClear and the about box, and the choices that survive a restart.

#include "ConsoleFixture.h"
#include "LogView.h"
#include "PtyBoard.h"
#include "Sercado.h"
#include "Theme.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPushButton>

#include <functional>

#include <sys/stat.h>

namespace {

using Menus = ConsoleFixture;
using Settings = ConsoleFixture;

// Keeps the order of the list passed in, so comparing the result with a one-item list shows at
// once that the wanted item is checked and that its neighbours are not. Each name must belong to a
// QAction inside the form, because the pointer found is used straight away.
QStringList checkedOf(const TForm9& form, const QStringList& items) {
    QStringList result;
    for (const QString& name : items) {
        if (form.findChild<QAction*>(name)->isChecked())
            result.append(name);
    }
    return result;
}

const QStringList kLineItems{"LF", "CR", "CRLF"};
// Object names are matched with their case, hence BSWhite beside BsBlack. The position here is not
// the saved number: BsBlack is Color=0, BsBlue is 1 and BSWhite is 2.
const QStringList kColourItems{"BsBlack", "BSWhite", "BsBlue"};

TEST_F(Menus, LineControlChoiceIsCheckedSavedAndUsed) {
    // LF stands last so that it is reached from CRLF, as a real change of choice.
    const struct {
        const char* item;
        QByteArray saved;
        LineMode mode;
    } cases[] = {{"CR", "LineControl=1", LineMode::CR},
                 {"CRLF", "LineControl=2", LineMode::CRLF},
                 {"LF", "LineControl=0", LineMode::LF}};
    auto form = makeWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        choose(*form, c.item);
        EXPECT_EQ(checkedOf(*form, kLineItems), QStringList{c.item});
        // Read back straight after the choice, while the window is still open: the menu item
        // itself saves, not the closing of the window.
        EXPECT_TRUE(settings.readFile().contains(c.saved));
        EXPECT_EQ(form->lineControlMode(), c.mode);
    }
    choose(*form, "LF"); // choosing the checked item again keeps it checked
    EXPECT_EQ(checkedOf(*form, kLineItems), QStringList{"LF"});
}

TEST_F(Menus, CrChosenWithALinePendingEndsItAtTheNextCr) {
    PtyBoard board;
    board.installAs("ttyACM0");
    auto form = makeWindow();
    clickStartStop(*form);
    ASSERT_TRUE(board.send("ab"));
    ASSERT_TRUE(tickUntilLastLine(*form, "ab"));
    // The mode changes while "ab" has no line end yet. Under CR the "\n" that follows neither ends
    // the line nor adds to its text, so "ab" and "cd" join, and only the "\r" completes "abcd".
    choose(*form, "CR");
    ASSERT_TRUE(board.send("\ncd\r"));
    ASSERT_TRUE(tickUntil(*form, [&] { return form->Receive.FPe == 0; }));
    // The first two log lines come from the start, before anything the board sent.
    EXPECT_EQ(logLines(*form).mid(2), QStringList{"abcd"});
}

// BsBlue is chosen twice, so that its style is applied once from the new window's theme and once
// after BSWhite has replaced it.
TEST_F(Menus, ColourChoiceIsCheckedSavedAndApplied) {
    const struct {
        const char* item;
        QByteArray saved;
        QString sheet;
    } cases[] = {{"BsBlue", "Color=1", "StyleBook1"},
                 {"BSWhite", "Color=2", ""},
                 {"BsBlue", "Color=1", "StyleBook1"},
                 {"BsBlack", "Color=0", "StyleBook2"}};
    auto form = makeWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        choose(*form, c.item);
        EXPECT_EQ(checkedOf(*form, kColourItems), QStringList{c.item});
        EXPECT_TRUE(settings.readFile().contains(c.saved));
        EXPECT_EQ(appliedStyleBook(form.get()), c.sheet);
        // Checked inside the loop, so that a theme which brings the focus highlight back is named
        // by the trace.
        EXPECT_TRUE(focusHighlightDisabled());
    }
}

TEST_F(Menus, LogKeepsItsFontUnderEveryTheme) {
    auto form = makeWindow();
    const QFont font = form->Memo1()->font();
    // QFontInfo tells which font was really found, which can differ from the one asked for. Noto
    // Sans Mono is accepted by name, whatever isFixedPitch answers for it.
    EXPECT_TRUE(QFontDatabase::isFixedPitch(QFontInfo(font).family()) ||
                QFontInfo(font).family() == "Noto Sans Mono")
        << QFontInfo(font).family().toStdString();
    // Holds only for a font sized in pixels; one sized in points reports -1 here.
    EXPECT_EQ(font.pixelSize(), 14);
    for (const char* item : {"BsBlue", "BSWhite", "BsBlack"}) {
        choose(*form, item);
        EXPECT_EQ(form->Memo1()->font(), font) << item;
    }
}

TEST_F(Menus, FailedColourWriteLeavesTheThemeAlone) {
    settings.writeFile("[Setting]\nColor=0\n");
    // Read-only, so that the window can still load Color=0 but the later save fails.
    settings.setFileMode(0444);
    auto form = makeWindow();
    choose(*form, "BsBlue");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().message.contains(settings.filePath()));
    // The check mark moves although the save failed. The style does not: StyleBook2 belongs to the
    // Color=0 that is still in the file.
    EXPECT_EQ(checkedOf(*form, kColourItems), QStringList{"BsBlue"});
    EXPECT_EQ(appliedStyleBook(form.get()), "StyleBook2");
    EXPECT_EQ(settings.readFile(), "[Setting]\nColor=0\n");
}

TEST_F(Menus, LogClearWhileALineIsPartlyShown) {
    PtyBoard board;
    board.installAs("ttyACM0");
    auto form = makeWindow();
    clickStartStop(*form);
    ASSERT_TRUE(board.send("ab"));
    ASSERT_TRUE(tickUntilLastLine(*form, "ab"));
    form->findChild<QPushButton*>("LogClear")->click();
    EXPECT_EQ(form->Memo1()->lineCount(), 0);
    // Clearing empties the log only. The two characters of "ab" stay pending, so the next "c"
    // brings the whole line "abc" back instead of a lone "c".
    EXPECT_EQ(form->Receive.FPe, 2) << "the receive state is left alone";
    ASSERT_TRUE(board.send("c"));
    ASSERT_TRUE(tickUntil(*form, [&] { return form->Memo1()->lineCount() > 0; }));
    EXPECT_EQ(logLines(*form), QStringList{"abc"});
}

TEST_F(Menus, AboutText) {
    const QStringList lines = TForm9::aboutText().split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Vantiro Version 1.03");
    EXPECT_TRUE(lines[1].startsWith("Copyright"));
}

TEST_F(Settings, FirstRunReadsZerosAndWritesAtTheFirstStart) {
    PtyBoard board;
    board.installAs("ttyACM0");
    auto form = makeWindow();
    EXPECT_TRUE(QDir(settings.folderPath()).exists());
    // Building the window makes the folder but not the file; the first start writes that.
    EXPECT_FALSE(settings.fileExists());
    EXPECT_EQ(form->ComboBox3()->currentIndex(), 0);
    EXPECT_EQ(form->ComboBox1()->currentIndex(), 0);
    clickStartStop(*form);
    // An exact match: a start saves the drive and the rate and nothing else. LineControl and Color
    // enter the file when their menu items are chosen.
    EXPECT_EQ(settings.readFile(), "[Setting]\nDrive=0\nRate=0\n");
}

TEST_F(Settings, ChoicesComeBackInTheNextWindow) {
    PtyBoard board;
    board.installAs("ttyACM0");
    {
        // The inner block destroys this window before the next is built, so the second can know
        // the choices only from the file.
        auto first = makeWindow();
        first->ComboBox3()->setCurrentIndex(2);
        watchBoardDrive(*first);
        choose(*first, "CR");
        choose(*first, "BsBlue");
        // The start saves the drive and the rate; the second click stops monitoring again. The
        // menu choices were saved as they were made.
        clickStartStop(*first);
        clickStartStop(*first);
    }
    auto second = makeWindow();
    EXPECT_EQ(second->ComboBox3()->currentText(), "115200");
    // The letter follows the position in the list: "/" comes first as C, so the board's drive is
    // D.
    EXPECT_EQ(second->ComboBox1()->currentText(), "D Drive (" + kBoardDrive + ")");
    EXPECT_EQ(checkedOf(*second, kLineItems), QStringList{"CR"});
    EXPECT_EQ(checkedOf(*second, kColourItems), QStringList{"BsBlue"});
    EXPECT_EQ(appliedStyleBook(second.get()), "StyleBook1");
}

TEST_F(Settings, SavedValuesOutsideTheirListsFallBack) {
    // Each value lies past the end of its list, and the fallbacks differ: the line end goes back
    // to LF and the rate to 9600, while no colour is checked although StyleBook2 is applied.
    settings.writeFile("[Setting]\nLineControl=5\nColor=5\nrate=7\n");
    auto form = makeWindow();
    EXPECT_EQ(checkedOf(*form, kLineItems), QStringList{"LF"});
    EXPECT_TRUE(checkedOf(*form, kColourItems).isEmpty());
    EXPECT_EQ(appliedStyleBook(form.get()), "StyleBook2");
    EXPECT_EQ(form->ComboBox3()->currentText(), "9600");
}

TEST_F(Settings, StartStopsWhenTheSettingsCannotBeWritten) {
    PtyBoard board;
    board.installAs("ttyACM0");
    settings.writeFile("[Setting]\nRate=0\n");
    settings.setFileMode(0444);
    auto form = makeWindow();
    clickStartStop(*form);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().message.contains(settings.filePath()));
    // A start that cannot save ends as if it had not been made: the port is closed and the button
    // offers Start again.
    EXPECT_EQ(form->Button1()->text(), "Start");
    EXPECT_FALSE(form->Sercado()->Connect());
}

TEST_F(Settings, FolderThatCannotBeMadeStillStarts) {
    settings.blockFolder();
    auto form = makeWindow();
    // The folder's failure stays silent at start-up and is reported at the first write, here the
    // choice of CR.
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(form->ComboBox3()->currentIndex(), 0);
    choose(*form, "CR");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().message.contains(settings.filePath()));
    EXPECT_TRUE(errors.first().detail.contains("in the way"))
        << errors.first().detail.toStdString();
}

// What stands at the settings path may be anything; none of it may hold start-up up or fill the
// memory, and the user is told which file it is.
TEST_F(Settings, WhatIsNoSettingsFileIsReportedAndStartUpGoesOnWithDefaults) {
    const struct {
        const char* name;
        std::function<void(const QString& path)> make;
    } cases[] = {
        {"named pipe",
         [](const QString& path) { ASSERT_EQ(mkfifo(QFile::encodeName(path), 0600), 0); }},
        {"link to an endless device",
         [](const QString& path) { ASSERT_TRUE(QFile::link("/dev/zero", path)); }},
        {"file far too large",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // A valid setting ahead of 2,097,152 filler bytes. If the beginning of the file were
             // used, BsBlue would be checked below instead of BsBlack.
             file.write("[Setting]\nColor=1\n");
             file.write(QByteArray(2 * 1024 * 1024, ';'));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts of 1 and 2 below are for one case, so the errors of the case before must go.
        errors.clear();
        // In the first case no window has made the folder yet, and the pipe, link or file needs
        // it.
        QDir().mkpath(settings.folderPath());
        QFile::remove(settings.filePath());
        c.make(settings.filePath());
        auto form = makeWindow();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.first().message, "Cannot read the settings file " + settings.filePath());
        EXPECT_EQ(checkedOf(*form, kColourItems), QStringList{"BsBlack"});
        EXPECT_EQ(form->ComboBox3()->currentIndex(), 0);
        EXPECT_EQ(ConsoleFixture::logLines(*form), QStringList{""});
        choose(*form, "CR");
        ASSERT_EQ(errors.size(), 2) << "a write must not replace what the user put there";
        QFile::remove(settings.filePath());
    }
}

} // namespace
