// The colour themes while the focus highlight is still on (this program never throws the switch).

#include "LogFontCells.h"
#include "LogPalette.h"
#include "LogView.h"
#include "SendField.h"
#include "SendRow.h"
#include "Theme.h"
#include "ThemedWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

// Qt's message handler is a plain function pointer and can carry no state, so the warnings are
// collected in a variable of the file.
QStringList sheetWarnings;

void collectSheetWarnings(QtMsgType, const QMessageLogContext&, const QString& message) {
    // While this handler is installed, other messages are dropped, not passed on to the previous
    // handler.
    if (message.contains("stylesheet", Qt::CaseInsensitive))
        sheetWarnings.append(message);
}

// Qt parses a sheet only when a widget under it is polished, and reports a bad one by a warning.
class SheetWarnings {
public:
    // The previous handler is kept so that the destructor can put it back. The list is shared, so
    // it is emptied for each new collector.
    SheetWarnings() : previous_(qInstallMessageHandler(collectSheetWarnings)) {
        sheetWarnings.clear();
    }
    ~SheetWarnings() { qInstallMessageHandler(previous_); }
    QStringList warnings() const { return sheetWarnings; }

private:
    QtMessageHandler previous_;
};

// What one theme should look like; `tag` is the number handed to applyColourTheme. The selection
// colours have an alpha of 0x70, so they are translucent.
struct ThemeColours {
    int tag;
    QColor window, menu, logBase, logText, logSelection, comboPopup, glow;
};

const ThemeColours kDarc{1,
                         QColor("#272727"),
                         QColor("#272727"),
                         QColor("#313131"),
                         QColor("#898989"),
                         QColor(0x66, 0xf8, 0xe3, 0x70),
                         QColor("#313131"),
                         QColor("#66f8e3")};
const ThemeColours kBlack{0,
                          QColor("#252525"),
                          QColor("#000000"),
                          QColor("#000000"),
                          QColor("#d0d0d0"),
                          QColor(0x0a, 0xa1, 0xf5, 0x70),
                          QColor("#000000"),
                          QColor("#009dfa")};

// The middle is computed from the image, not from the widget, so it stays right on a scaled
// screen, where the image has more pixels than the widget has units.
QColor centrePixel(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(ColourTheme, SheetsLoadFromResourcesAndParse) {
    for (int tag : {0, 1}) {
        SCOPED_TRACE(tag);
        const QString sheet = styleSheetForTheme(tag);
        // A resource that fails to load gives an empty sheet, which would parse without any
        // warning, so the size is checked first.
        ASSERT_GT(sheet.size(), 1000);
        EXPECT_TRUE(sheet.contains(":focus")) << "the focus rules are what the switch strips";

        // Installed before the window exists, so that warnings from its construction, its first
        // showing and the grabs are all collected.
        SheetWarnings warnings;
        ThemedWindow themed;
        applyColourTheme(&themed.form(), tag);
        ASSERT_TRUE(showActive(themed.form()));
        themed.form().grab();
        // The menu and the list's pop-up are closed and were not polished with the window;
        // grabbing them makes Qt apply the sheet to them too.
        themed.colourMenu()->grab();
        themed.speedList()->view()->grab();
        EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join('\n').toStdString();
    }
}

TEST(ColourTheme, TagChoosesTheSheet) {
    // Tag 2 has no sheet, and numbers that stand for no theme, such as 5 and -1, get the same
    // sheet as 0.
    const struct {
        int tag;
        const char* book;
    } cases[] = {
        {0, "StyleBook2"}, {1, "StyleBook1"}, {2, ""}, {5, "StyleBook2"}, {-1, "StyleBook2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        ThemedWindow themed;
        applyColourTheme(&themed.form(), c.tag);
        EXPECT_EQ(appliedStyleBook(&themed.form()), c.book);
        EXPECT_EQ(themed.form().styleSheet().isEmpty(), c.tag == 2);
    }
}

TEST(ColourTheme, ChangesOfThemeReplaceTheSheet) {
    ThemedWindow themed;
    // A log that never had a sheet gives the platform's own colours to compare with, whatever they
    // are on the machine running the test.
    LogView untouched;
    applyColourTheme(&themed.form(), 1);
    // Applied straight over the other theme with nothing cleared in between, so colours left from
    // the first sheet would show.
    applyColourTheme(&themed.form(), 0);
    EXPECT_EQ(appliedStyleBook(&themed.form()), "StyleBook2");
    EXPECT_EQ(themed.log()->palette().color(QPalette::Base), kBlack.logBase);

    applyColourTheme(&themed.form(), 2);
    EXPECT_EQ(appliedStyleBook(&themed.form()), "");
    EXPECT_EQ(themed.log()->palette().color(QPalette::Base),
              untouched.palette().color(QPalette::Base))
        << "no sheet is the platform's default look";
}

TEST(ColourTheme, LogKeepsItsFontUnderEveryTheme) {
    ThemedWindow themed;
    ASSERT_TRUE(showActive(themed.form()));
    const QFont before = themed.log()->font();
    const QFont windowBefore = themed.form().font();
    // Goes from a sheet to another, to none and back, because a font could be lost when a sheet is
    // taken away as well as when it is set.
    for (int tag : {1, 0, 2, 1, 5, 2}) {
        SCOPED_TRACE(tag);
        applyColourTheme(&themed.form(), tag);
        themed.form().grab();
        EXPECT_EQ(themed.log()->font().family(), before.family());
        EXPECT_EQ(themed.log()->font().pixelSize(), 14);
        EXPECT_TRUE(themed.log()->font().fixedPitch());
        // QFont holds what was asked for and QFontInfo what the system really uses, so both have
        // to stay the same.
        EXPECT_EQ(QFontInfo(themed.log()->font()).family(), QFontInfo(before).family());
        EXPECT_EQ(themed.form().font(), windowBefore);
    }
}

TEST(ColourTheme, ColoursReachTheWindowTheLogAndThePopUps) {
    for (const ThemeColours& theme : {kDarc, kBlack}) {
        SCOPED_TRACE(theme.tag);
        ThemedWindow themed;
        applyColourTheme(&themed.form(), theme.tag);
        ASSERT_TRUE(showActive(themed.form()));

        EXPECT_EQ(centrePixel(themed.panel()), theme.window);
        EXPECT_EQ(centrePixel(themed.log()), theme.logBase);
        // The send row's margin, most of its field (as dark as the log) and of the status bar.
        const auto mostly = [](QWidget* widget, const QColor& colour) {
            const QImage image = widget->grab().toImage();
            return pixelsNear(image, colour, 2) > image.width() * image.height() / 2;
        };
        SendRow* row = themed.form().sendRow();
        const QImage rowImage = row->grab().toImage();
        // Two pixels from the left edge lie in the row's margin, outside its controls, so this is
        // the row's own background.
        EXPECT_EQ(rowImage.pixelColor(2, rowImage.height() / 2), theme.window);
        EXPECT_TRUE(mostly(row->field(), theme.logBase));
        EXPECT_TRUE(mostly(themed.form().statusBar(), theme.window));
        const QPalette log = themed.log()->palette();
        EXPECT_EQ(log.color(QPalette::Text), theme.logText);
        EXPECT_EQ(log.color(QPalette::Highlight), theme.logSelection);
        // Menus and list pop-ups are windows of their own; they are styled only if the sheet
        // reaches them through their parents.
        EXPECT_EQ(themed.colourMenu()->palette().color(QPalette::Window), theme.menu);
        EXPECT_EQ(themed.speedList()->view()->palette().color(QPalette::Base), theme.comboPopup);
        // A child of the window, so the sheet reaches it through its parent as it does the menus.
        QMessageBox box(&themed.form());
        box.setText("Vantiro Version 1.03");
        // The box is never shown, so the sheet has to be applied to it explicitly before it is
        // drawn.
        box.ensurePolished();
        EXPECT_EQ(centrePixel(&box), theme.window);
    }
}

TEST(ColourTheme, FocusedControlsGlowWhileTheHighlightIsOn) {
    // The switch holds for the whole process; if it had been thrown, the focus rules would be gone
    // and the glow could not appear.
    ASSERT_FALSE(focusHighlightDisabled());
    for (const ThemeColours& theme : {kDarc, kBlack}) {
        SCOPED_TRACE(theme.tag);
        ThemedWindow themed;
        applyColourTheme(&themed.form(), theme.tag);
        ASSERT_TRUE(showActive(themed.form()));
        // The casts give the three pointers one type, without which the braced list could not be
        // looped over.
        for (QWidget* control : {static_cast<QWidget*>(themed.startButton()),
                                 static_cast<QWidget*>(themed.speedList()),
                                 static_cast<QWidget*>(themed.form().sendRow()->field())}) {
            SCOPED_TRACE(control->objectName().toStdString());
            // Counted before the control gets the focus, so that the pixels found afterwards can
            // come from the focus alone.
            EXPECT_EQ(pixelsNear(control->grab().toImage(), theme.glow), 0);
            giveKeyboardFocus(control);
            ASSERT_TRUE(control->hasFocus());
            EXPECT_GT(pixelsNear(control->grab().toImage(), theme.glow), 100);
        }
    }
}

// A board's colours under each theme: the text and backgrounds it names are drawn in the theme's
// palette for them (bold as the brighter colour where the font has no bold of its pitch), each
// readable over the log's background, and the selection shows over them in its own colours.
TEST(ColourTheme, BoardColoursDrawInTheThemesPaletteAndTheSelectionOverThem) {
    for (const int tag : {0, 1, 2}) {
        SCOPED_TRACE(tag);
        ThemedWindow themed;
        applyColourTheme(&themed.form(), tag);
        ASSERT_TRUE(showActive(themed.form()));
        LogView* log = themed.log();
        // An empty log first, so that the pixels counted below come from the one line added.
        log->clearLines();
        // Eight red letters, eight that are also bold, then a reset and eight spaces on green. The
        // spaces leave the green cells without any glyph over them, so their area can be counted.
        log->addLine("\x1b[31mMMMMMMMM\x1b[1mMMMMMMMM\x1b[0;42m        \x1b[0m", 1000);
        log->flush();
        const QPalette colours = log->palette();
        const QColor base = colours.color(QPalette::Base);
        // Built from the log's own text and base colours, so it gives the colours the log is
        // expected to draw with under this theme.
        const LogPalette board(colours.color(QPalette::Text), base);
        // Each colour needs a contrast of 4.5, or as much as the theme's plain text has if that is
        // less, minus 0.01 for rounding. Plain text at 3.9, for example, would lower the bound to
        // 3.89.
        for (int index = 0; index < 16; ++index)
            EXPECT_GE(LogPalette::contrast(board.indexed(index), base),
                      qMin(4.5, LogPalette::contrast(colours.color(QPalette::Text), base)) - 0.01)
                << "colour " << index;

        const QImage drawn = log->viewport()->grab().toImage();
        const QColor red = board.indexed(1);
        // Bold is drawn as colour 1 in a bold face, or as colour 9, its brighter partner eight
        // places on, when the font has no bold of the same width.
        const QColor boldRed = board.indexed(LogFontCells(log->font()).hasBold() ? 1 : 9);
        const QColor green = board.indexed(2);
        // Smoothed letter edges mix with the background, so colours within 8 count and a few solid
        // pixels are enough.
        EXPECT_GT(pixelsNear(drawn, red, 8), 20) << red.name().toStdString();
        EXPECT_GT(pixelsNear(drawn, boldRed, 8), 20) << boldRed.name().toStdString();
        const int cellArea =
            int(LogFontCells(log->font()).cellWidth()) * LogFontCells(log->font()).rowHeight();
        // Nine tenths of the eight green cells. With cells of 8 by 17 pixels that would be 8 * 136
        // * 9 / 10 = 979 pixels.
        EXPECT_GE(pixelsNear(drawn, green, 1), 8 * cellArea * 9 / 10) << green.name().toStdString();

        log->selectAll();
        const QImage selected = log->viewport()->grab().toImage();
        EXPECT_EQ(pixelsNear(selected, green, 1), 0) << "the selection covers the board's colours";
        // Unlike the flat green, which has to vanish entirely, a few pixels of the selected
        // letters may happen to be close to red.
        EXPECT_LT(pixelsNear(selected, red, 8), 5);
    }
}
