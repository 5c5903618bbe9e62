#include "Listening.h"

#include "AccessibilitySwitch.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPointer>

namespace {

qint64 bytesRead = 0;

// What a screen reader asks once told of an insertion, as Orca does for a terminal: the line at
// the insertion's start and at its end, and the caret with its line. Asked once the event has
// been sent, as the bus has it, not from within the change.
void askAsAScreenReader(QObject* object, int start, int end) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [source = QPointer<QObject>(object), start, end] {
            QAccessibleInterface* face =
                source ? QAccessible::queryAccessibleInterface(source) : nullptr;
            QAccessibleTextInterface* text = face ? face->textInterface() : nullptr;
            if (!text)
                return;
            int from = 0;
            int to = 0;
            for (const int offset : {start, qMax(start, end - 1), text->cursorPosition()})
                bytesRead += text->textAtOffset(offset, QAccessible::LineBoundary, &from, &to)
                                 .toUtf8()
                                 .size();
        },
        Qt::QueuedConnection);
}

void readAsABridge(QAccessibleEvent* event) {
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
        const QByteArray text = insert->textInserted().toUtf8();
        bytesRead += text.size();
        const int start = insert->changePosition();
        askAsAScreenReader(event->object(), start, start + int(insert->textInserted().size()));
        break;
    }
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

void readAsAScreenReaderStarting(QObject* log) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(log);
    QAccessibleTextInterface* text = face ? face->textInterface() : nullptr;
    if (!text)
        return;
    int from = 0;
    int to = 0;
    bytesRead += text->characterCount() > 0 ? 1 : 0;
    bytesRead += text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &from, &to)
                     .toUtf8()
                     .size();
}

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
