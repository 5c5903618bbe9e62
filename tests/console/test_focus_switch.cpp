// The application-wide focus-highlight switch. Throwing it cannot be undone within a process, so
// this program has its own: the first test sees the highlight still on.

#include "LogView.h"
#include "NoFocusStyle.h"
#include "Theme.h"
#include "ThemedWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

const QColor kDarcGlow("#66f8e3");
const QColor kBlackGlow("#009dfa");

// The focus check matters: if focus never arrived, this image would equal the unfocused one and
// the comparisons would pass for nothing. A widget has focus only in the active window, so call
// showActive() first.
QImage focusedImage(QWidget* control) {
    giveKeyboardFocus(control);
    EXPECT_TRUE(control->hasFocus());
    return control->grab().toImage();
}

QImage unfocusedImage(QWidget* control) {
    control->clearFocus();
    return control->grab().toImage();
}

// Focused and unfocused renders of the controls that show a focus highlight the same way under
// any style: a button and a drop-down list. (The log shows a caret when focused, so it is checked
// for the glow colour instead.)
void expectNoHighlight(ThemedWindow& themed) {
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget* control :
         {static_cast<QWidget*>(themed.startButton()), static_cast<QWidget*>(themed.speedList())}) {
        SCOPED_TRACE(control->objectName().toStdString());
        // The two arguments may be evaluated in either order, which is fine because each helper
        // sets the focus state it needs.
        EXPECT_EQ(focusedImage(control), unfocusedImage(control));
    }
    // Both glow colours are looked for whatever theme is applied, so a highlight left over from
    // another theme is caught too.
    const QImage log = focusedImage(themed.log());
    EXPECT_EQ(pixelsNear(log, kDarcGlow), 0);
    EXPECT_EQ(pixelsNear(log, kBlackGlow), 0);
}

} // namespace

TEST(FocusSwitch, ThemedWindowLosesItsHighlightWhenThrown) {
    // Another test may have thrown the switch already, for example when the order is shuffled.
    if (focusHighlightDisabled())
        GTEST_SKIP() << "needs a process where the switch is not thrown yet; run it alone";
    ThemedWindow themed;
    applyColourTheme(&themed.form(), 1);
    ASSERT_TRUE(showActive(themed.form()));
    // Proves that the glow is visible and countable beforehand; without this the zero count below
    // could pass on a theme that draws none.
    ASSERT_GT(pixelsNear(focusedImage(themed.startButton()), kDarcGlow), 0);

    disableFocusHighlight();

    EXPECT_TRUE(focusHighlightDisabled());
    // The switch must take away the focus rules while leaving the chosen theme in place.
    EXPECT_EQ(appliedStyleBook(&themed.form()), "StyleBook1");
    EXPECT_FALSE(themed.form().styleSheet().contains(":focus"));
    EXPECT_EQ(pixelsNear(focusedImage(themed.startButton()), kDarcGlow), 0);
    expectNoHighlight(themed);
}

TEST(FocusSwitch, NoThemeChosenLaterDrawsAHighlight) {
    disableFocusHighlight();
    ThemedWindow themed;
    ASSERT_TRUE(showActive(themed.form()));
    // Tags 0, 1 and 2 each come up twice, so going back to an earlier theme is checked as well as
    // first choosing it.
    for (int tag : {0, 1, 2, 1, 5, 0, 2}) {
        SCOPED_TRACE(tag);
        applyColourTheme(&themed.form(), tag);
        EXPECT_NE(dynamic_cast<NoFocusStyle*>(QApplication::style()), nullptr)
            << "a theme change must keep the application's no-focus style";
        EXPECT_FALSE(styleSheetForTheme(tag).contains(":focus"));
        expectNoHighlight(themed);
    }
}

TEST(FocusSwitch, ThrowingItAgainKeepsTheSameStyle) {
    disableFocusHighlight();
    QStyle* style = QApplication::style();
    disableFocusHighlight();
    // QApplication deletes the style it replaces, so the same pointer shows that the second call
    // left the installed one in place.
    EXPECT_EQ(QApplication::style(), style);
}

namespace {

// One element a style can paint: option builds a fresh focused option on each call, so clearing
// flags for one render cannot affect the next.
struct Drawing {
    const char* name;
    // QStyleOption has no virtual destructor: a shared_ptr made for the subclass deletes it right.
    std::function<std::shared_ptr<QStyleOption>()> option;
    // The base reference loses nothing, since a style finds the subclass through the type stored
    // in the option.
    std::function<void(const QStyle&, const QStyleOption&, QPainter&)> draw;
};

template <typename Option> std::shared_ptr<QStyleOption> focusedOption() {
    auto option = std::make_shared<Option>();
    option->rect = QRect(0, 0, 120, 28);
    // Both focus flags are set because Fusion shows some focus marks only when the focus change
    // came from the keyboard.
    option->state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_HasFocus |
                    QStyle::State_KeyboardFocusChange;
    option->palette = QApplication::palette();
    return option;
}

QImage render(const QStyle& style, const Drawing& drawing, bool focused) {
    QImage image(120, 28, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without the fill, two equal drawings could compare as
    // different.
    image.fill(Qt::transparent);
    std::shared_ptr<QStyleOption> option = drawing.option();
    if (!focused)
        option->state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
    QPainter painter(&image);
    drawing.draw(style, *option, painter);
    return image;
}

// Both tests below run over this table. A new entry must look different with focus under plain
// Fusion, or the first test stops at its ASSERT.
const Drawing kDrawings[] = {
    {"focus frame", focusedOption<QStyleOptionFocusRect>,
     [](const QStyle& s, const QStyleOption& o, QPainter& p) {
         s.drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p);
     }},
    {"push button", focusedOption<QStyleOptionButton>,
     [](const QStyle& s, const QStyleOption& o, QPainter& p) {
         s.drawControl(QStyle::CE_PushButton, &o, &p);
     }},
    {"line edit frame", focusedOption<QStyleOptionFrame>,
     [](const QStyle& s, const QStyleOption& o, QPainter& p) {
         s.drawPrimitive(QStyle::PE_FrameLineEdit, &o, &p);
     }},
    {"drop-down list", focusedOption<QStyleOptionComboBox>,
     [](const QStyle& s, const QStyleOption& o, QPainter& p) {
         // The downcast is valid because this entry's option is a QStyleOptionComboBox, which
         // derives from QStyleOptionComplex.
         s.drawComplexControl(QStyle::CC_ComboBox, static_cast<const QStyleOptionComplex*>(&o), &p);
     }},
};

} // namespace

TEST(NoFocusStyle, DrawsFocusedElementsAsUnfocused) {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    NoFocusStyle noFocus("Fusion");
    for (const Drawing& drawing : kDrawings) {
        SCOPED_TRACE(drawing.name);
        // The base style must show focus for the comparison to mean anything.
        ASSERT_NE(render(*fusion, drawing, true), render(*fusion, drawing, false));
        // The expected image comes from plain Fusion, not from noFocus itself, so a style that
        // changed more than the focus marks would fail as well.
        EXPECT_EQ(render(noFocus, drawing, true), render(*fusion, drawing, false));
    }
}

TEST(NoFocusStyle, LeavesTheCallersOptionAlone) {
    NoFocusStyle noFocus("Fusion");
    for (const Drawing& drawing : kDrawings) {
        SCOPED_TRACE(drawing.name);
        std::shared_ptr<QStyleOption> option = drawing.option();
        const QStyle::State before = option->state;
        QImage image(120, 28, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        drawing.draw(noFocus, *option, painter);
        // The focus flags must survive the call, as a caller may go on drawing with the same
        // option. The image is left unfilled because its pixels are not compared.
        EXPECT_EQ(option->state, before);
    }
}
