/*
 * Builds each message box on the stack, makes all its labels plain text and runs it modally until
 * it is closed.
 */
#include "MessageBox.h"

#include <QLabel>
#include <QPushButton>

namespace {

void makePlain(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    // The informative text has a label of its own, which does not follow setTextFormat in every
    // Qt version.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

} // namespace

void showMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                    const QString& detail, QWidget* parent) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setInformativeText(detail);
    // Runs after the texts are set, because findChildren reaches only labels that already exist,
    // and before exec shows them.
    makePlain(box);
    box.exec();
}

bool askMessageBox(const QString& title, const QString& question, const QString& yes,
                   QWidget* parent) {
    QMessageBox box(QMessageBox::NoIcon, title, question, QMessageBox::NoButton, parent);
    QPushButton* accept = box.addButton(yes, QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(accept);
    makePlain(box);
    box.exec();
    // Compared while the box still lives, as it owns the button.
    return box.clickedButton() == accept;
}
