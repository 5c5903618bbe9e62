#include "MessageBox.h"

#include <QLabel>

void showMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                    const QString& detail, QWidget* parent) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(detail);
    // The informative text has a label of its own, which does not follow setTextFormat in every
    // Qt version.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    box.exec();
}
