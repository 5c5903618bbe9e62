#include "SendRow.h"

#include "CaretRest.h"
#include "SendField.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

QPushButton* rowButton(QWidget* parent, const char* name, const QString& text,
                       const QString& description) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleDescription(description);
    button->setToolTip(description);
    button->setAutoDefault(false);
    return button;
}

} // namespace

SendRow::SendRow(QWidget* parent)
    : QWidget(parent), field_(new SendField(this)), lineEnd_(new PopupComboBox(this)),
      send_(rowButton(this, "Send", QStringLiteral("Send"),
                      QStringLiteral("Sends the line to the board, then the chosen line end"))),
      reset_(rowButton(this, "Reset", QStringLiteral("Reset"),
                       QStringLiteral("Resets the board (Ctrl+Shift+B): sends a serial break, "
                                      "which an mbed board's interface chip answers by resetting "
                                      "the target"))) {
    setObjectName(QStringLiteral("SendRow"));
    setAttribute(Qt::WA_StyledBackground);
    field_->setObjectName(QStringLiteral("SendField"));
    field_->setAccessibleName(QStringLiteral("Line to send"));
    field_->setPlaceholderText(QStringLiteral("Line to send to the board (Enter sends)"));
    new CaretRest(field_);
    lineEnd_->setObjectName(QStringLiteral("LineEnd"));
    lineEnd_->setAccessibleDescription(QStringLiteral("Line end sent after each line"));
    lineEnd_->setToolTip(lineEnd_->accessibleDescription());
    for (LineEnd end : {LineEnd::CRLF, LineEnd::LF, LineEnd::CR, LineEnd::None})
        lineEnd_->addItem(lineEndName(end), int(end));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);
    row->addWidget(field_, 1);
    row->addWidget(lineEnd_);
    row->addWidget(send_);
    row->addWidget(reset_);
    setTabOrder(field_, lineEnd_);
    setTabOrder(lineEnd_, send_);
    setTabOrder(send_, reset_);
    setPortOpen(false);
}

LineEnd SendRow::lineEnd() const {
    return LineEnd(lineEnd_->currentData().toInt());
}

void SendRow::setPortOpen(bool open) {
    send_->setEnabled(open);
    reset_->setEnabled(open);
}
