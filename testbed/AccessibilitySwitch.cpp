/*
 * Switches accessibility through Qt's platform integration when built with the private headers,
 * and otherwise reports failure.
 */
#include "AccessibilitySwitch.h"

#include <QAccessible>

#ifdef VANTIRO_PLATFORM_ACCESSIBILITY
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#endif

bool switchAccessibility(bool on) {
#ifdef VANTIRO_PLATFORM_ACCESSIBILITY
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!platform)
        return false;
    platform->setActive(on);
    // Qt's own state decides the result, so a switch that did not take returns false.
    return QAccessible::isActive() == on;
#else
    Q_UNUSED(on);
    return false;
#endif
}
