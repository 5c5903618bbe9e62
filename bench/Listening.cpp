#include "Listening.h"

#include <QAccessible>

#ifdef VANTIRO_BENCH_ACCESSIBILITY
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#endif

namespace {

qint64 bytesRead = 0;

void readAsABridge(QAccessibleEvent* event) {
    switch (event->type()) {
    case QAccessible::TextInserted:
        bytesRead +=
            static_cast<QAccessibleTextInsertEvent*>(event)->textInserted().toUtf8().size();
        break;
    case QAccessible::TextRemoved:
        bytesRead += static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved().toUtf8().size();
        break;
    case QAccessible::TextUpdated: {
        auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        bytesRead += update->textRemoved().toUtf8().size() + update->textInserted().toUtf8().size();
        break;
    }
    default:
        break;
    }
}

} // namespace

bool startListening() {
#ifdef VANTIRO_BENCH_ACCESSIBILITY
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!platform)
        return false;
    QAccessible::installUpdateHandler(readAsABridge);
    platform->setActive(true);
    return QAccessible::isActive();
#else
    return false;
#endif
}

void setListening(bool on) {
#ifdef VANTIRO_BENCH_ACCESSIBILITY
    if (QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(on);
#else
    Q_UNUSED(on);
#endif
}

qint64 listenedBytes() {
    return bytesRead;
}
