#pragma once

// A drop-down list that says when its list is about to open, so the window can refill it first,
// and that opens its list at least as wide as its longest entry, so no entry is cut off however
// narrow the control is.

#include <QComboBox>

class PopupComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override;

signals:
    // Emitted before the list opens; the entries may change in a slot connected to it.
    void popupAboutToShow();
};
