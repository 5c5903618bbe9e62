/*
 * Widens the list after its refill and before it opens, and reports a key's change of entry made
 * while it was closed.
 */
#include "PopupComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QScrollBar>

void PopupComboBox::showPopup() {
    emit popupAboutToShow();
    QAbstractItemView* list = view();
    const int longest = list->sizeHintForColumn(0);
    if (longest > 0) {
        const int margins = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
        list->setMinimumWidth(longest + margins);
    }
    QComboBox::showPopup();
}

void PopupComboBox::keyPressEvent(QKeyEvent* event) {
    const int before = currentIndex();
    const bool closed = !view()->isVisible();
    QComboBox::keyPressEvent(event);
    // A key that opened the list leaves the view visible, so it emits nothing.
    if (closed && !view()->isVisible() && currentIndex() != before)
        emit choiceChangedByKey(currentText());
}
