#pragma once

// A proxy for the application's style that draws no focus highlight: no focus frame, and every
// control, item and frame is drawn as if it did not have the focus. Everything else is the base
// style's.

#include <QProxyStyle>

class NoFocusStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Wraps the style named `baseStyleKey` (as QStyleFactory knows it; the default style if none).
    explicit NoFocusStyle(const QString& baseStyleKey);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
};
