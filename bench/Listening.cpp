/*
 * Adds up, in UTF-8 bytes, the text carried by accessibility events, through one process-wide
 * handler that startListening() installs. setListening() only turns the platform's switch, so the
 * handler and the running total outlast each off period.
 */
#include "Listening.h"

#include "AccessibilitySwitch.h"

#include <QAccessible>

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
    // An update carries both texts: three ASCII letters replaced by five count as 8 bytes.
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
    QAccessible::installUpdateHandler(readAsABridge);
    return switchAccessibility(true);
}

void setListening(bool on) {
    switchAccessibility(on);
}

qint64 listenedBytes() {
    return bytesRead;
}
