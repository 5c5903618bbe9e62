/*
 * Strips the focus flags from style options before the base style sees them. Each draw override
 * hands its option and a lambda calling the base class to drawUnfocused, which tries the known
 * option types in turn until one fits. The lambda then receives a copy without the flags, and the
 * caller's option is never changed.
 */
#include "NoFocusStyle.h"

#include <QStyleOption>

namespace {

constexpr QStyle::State kFocusStates = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;

// Styles read the fields of the option subclass they expect, so the unfocused copy must keep the
// option's own type: a copy sliced down to QStyleOption would draw as nothing.
template <typename Option, typename Draw>
bool drawCopyAs(const QStyleOption* option, const Draw& draw) {
    // Type and version together make the cast below valid: a version 1 header option is refused as
    // QStyleOptionHeaderV2 and taken as QStyleOptionHeader.
    if (option->type != Option::Type || option->version < Option::Version)
        return false;
    Option copy(*static_cast<const Option*>(option));
    copy.state &= ~kFocusStates;
    // The copy lives only for this call, so draw must not keep the pointer.
    draw(&copy);
    return true;
}

// Versioned subclasses come before the ones they extend, which share their type.
template <typename Draw> void drawUnfocused(const QStyleOption* option, const Draw& draw) {
    // A null option, or one without focus flags, goes on as it is, with no copy made.
    if (!option || !(option->state & kFocusStates)) {
        draw(option);
        return;
    }
    // The || chain stops at the first type that fits, so the element is drawn only once.
    const bool drawn =
        drawCopyAs<QStyleOptionButton>(option, draw) ||
        drawCopyAs<QStyleOptionComboBox>(option, draw) ||
        drawCopyAs<QStyleOptionFrame>(option, draw) ||
        drawCopyAs<QStyleOptionViewItem>(option, draw) ||
        drawCopyAs<QStyleOptionSlider>(option, draw) ||
        drawCopyAs<QStyleOptionSpinBox>(option, draw) ||
        drawCopyAs<QStyleOptionMenuItem>(option, draw) ||
        drawCopyAs<QStyleOptionToolButton>(option, draw) ||
        drawCopyAs<QStyleOptionHeaderV2>(option, draw) ||
        drawCopyAs<QStyleOptionHeader>(option, draw) || drawCopyAs<QStyleOptionTab>(option, draw) ||
        drawCopyAs<QStyleOptionTabWidgetFrame>(option, draw) ||
        drawCopyAs<QStyleOptionTabBarBase>(option, draw) ||
        drawCopyAs<QStyleOptionGroupBox>(option, draw) ||
        drawCopyAs<QStyleOptionTitleBar>(option, draw) ||
        drawCopyAs<QStyleOptionSizeGrip>(option, draw) ||
        drawCopyAs<QStyleOptionToolBox>(option, draw) ||
        drawCopyAs<QStyleOptionToolBar>(option, draw) ||
        drawCopyAs<QStyleOptionDockWidget>(option, draw) ||
        drawCopyAs<QStyleOptionProgressBar>(option, draw) ||
        drawCopyAs<QStyleOptionRubberBand>(option, draw) ||
        drawCopyAs<QStyleOptionFocusRect>(option, draw) ||
        drawCopyAs<QStyleOptionComplex>(option, draw) || drawCopyAs<QStyleOption>(option, draw);
    if (!drawn)
        draw(option); // an application's own option type: nothing to copy it as
}

} // namespace

NoFocusStyle::NoFocusStyle(const QString& baseStyleKey) : QProxyStyle(baseStyleKey) {}

void NoFocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    // The focus frame is itself the highlight, so it is dropped whatever the option's state.
    if (element == PE_FrameFocusRect)
        return;
    drawUnfocused(option, [&](const QStyleOption* unfocused) {
        // The qualified call goes to the base class; an unqualified one would come back here
        // without end.
        QProxyStyle::drawPrimitive(element, unfocused, painter, widget);
    });
}

void NoFocusStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    drawUnfocused(option, [&](const QStyleOption* unfocused) {
        QProxyStyle::drawControl(element, unfocused, painter, widget);
    });
}

void NoFocusStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
    drawUnfocused(option, [&](const QStyleOption* unfocused) {
        // The cast holds because drawUnfocused passes on either the original option or a copy of
        // the option's own type.
        QProxyStyle::drawComplexControl(control, static_cast<const QStyleOptionComplex*>(unfocused),
                                        painter, widget);
    });
}
