#pragma once

// A drop-down list that says when its list is about to open, so the window can refill it first,
// and that opens its list at least as wide as its longest entry, so no entry is cut off however
// narrow the control is. It also says when a key (Up, Down, Home, End, a letter) chose another
// entry while the list was closed: nothing else tells a screen reader of that change.

#include <QComboBox>

class PopupComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override;

signals:
    // Emitted before the list opens; the entries may change in a slot connected to it.
    void popupAboutToShow();
    // A key chose `entry` while the list was closed.
    void choiceChangedByKey(const QString& entry);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
