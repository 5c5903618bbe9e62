/*
 * Builds the send row and keeps its controls in step with the chosen mode and the port. The
 * constructor fills both lists with enum values as item data, lays the controls out in tabChain()
 * order, then calls takeMode() and setPortOpen(false) for a consistent start. After that, a change
 * in the mode list runs takeMode(), which tells the field before modeChanged goes out. mode() and
 * lineEnd() read the lists' current data, so the row keeps no copy of either choice.
 */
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
    // Without this, a button in a dialog could be pressed by Enter typed in another control.
    button->setAutoDefault(false);
    return button;
}

} // namespace

SendRow::SendRow(QWidget* parent)
    : QWidget(parent), field_(new SendField(this)), mode_(new PopupComboBox(this)),
      lineEnd_(new PopupComboBox(this)),
      send_(rowButton(this, "Send", QStringLiteral("Send"),
                      QStringLiteral("Sends the line to the board, then the chosen line end"))),
      reset_(rowButton(this, "Reset", QStringLiteral("Reset"),
                       QStringLiteral("Resets the board (Ctrl+Shift+B): sends a serial break, "
                                      "which an mbed board's interface chip answers by resetting "
                                      "the target"))) {
    setObjectName(QStringLiteral("SendRow"));
    // A plain QWidget subclass does not paint a style sheet's background unless this is set.
    setAttribute(Qt::WA_StyledBackground);
    field_->setObjectName(QStringLiteral("SendField"));
    new CaretRest(field_);
    mode_->setObjectName(QStringLiteral("SendMode"));
    mode_->setAccessibleDescription(
        QStringLiteral("How the field is sent: Text as a line, Hex as the bytes its pairs spell"));
    mode_->setToolTip(mode_->accessibleDescription());
    for (int mode = 0; mode < kSendModes; ++mode)
        mode_->addItem(sendModeName(SendMode(mode)), mode);
    // Connected after the list is filled: the first addItem moves the index from -1 to 0, which
    // would run takeMode() on a half-built row. The call at the end of the constructor makes up
    // for it.
    connect(mode_, &QComboBox::currentIndexChanged, this, &SendRow::takeMode);
    lineEnd_->setObjectName(QStringLiteral("LineEnd"));
    lineEnd_->setAccessibleDescription(QStringLiteral("Line end sent after each line"));
    lineEnd_->setToolTip(lineEnd_->accessibleDescription());
    for (LineEnd end : {LineEnd::CRLF, LineEnd::LF, LineEnd::CR, LineEnd::None})
        lineEnd_->addItem(lineEndName(end), int(end));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);
    const QList<QWidget*> chain = tabChain();
    // Only the field has a stretch, so it takes the spare width.
    for (QWidget* control : chain)
        row->addWidget(control, control == field_ ? 1 : 0);
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    takeMode();
    setPortOpen(false);
}

QList<QWidget*> SendRow::tabChain() const {
    return {field_, mode_, lineEnd_, send_, reset_};
}

SendMode SendRow::mode() const {
    return SendMode(mode_->currentData().toInt());
}

// Hex bytes go alone: the line end list is greyed while it has no say.
void SendRow::takeMode() {
    const SendMode mode = this->mode();
    field_->setMode(mode);
    lineEnd_->setEnabled(mode == SendMode::Text);
    emit modeChanged(mode);
}

LineEnd SendRow::lineEnd() const {
    return LineEnd(lineEnd_->currentData().toInt());
}

void SendRow::setPortOpen(bool open) {
    send_->setEnabled(open);
    reset_->setEnabled(open);
}
