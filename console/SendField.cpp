#include "SendField.h"

#include "LineEncoding.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyle>

#include <limits>
#include <memory>

namespace {

// Hex text pasted in lines is one run of pairs: its line ends count as the spaces between them.
QString asOneHexLine(QString text) {
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
        .replace(u'\r', u' ')
        .replace(u'\n', u' ');
}

} // namespace

SendField::SendField(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(std::numeric_limits<int>::max());
    setMode(SendMode::Text);
}

void SendField::setMode(SendMode mode) {
    mode_ = mode;
    if (mode == SendMode::Hex) {
        setAccessibleName(QStringLiteral("Bytes to send in hex"));
        setPlaceholderText(QStringLiteral("Bytes in hex: 1b 5b 41 (Enter sends them alone)"));
    } else {
        setAccessibleName(QStringLiteral("Line to send"));
        setPlaceholderText(QStringLiteral("Line to send to the board (Enter sends)"));
    }
}

void SendField::markError(const QString& reason) {
    if (reason == error_)
        return;
    error_ = reason;
    // Made at the first error: a field that never holds one lays out no place for the mark.
    if (!errorMark_) {
        errorMark_ =
            new QAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QString(), this);
        errorMark_->setObjectName(QStringLiteral("SendFieldError"));
        addAction(errorMark_, QLineEdit::TrailingPosition);
    }
    errorMark_->setVisible(!reason.isEmpty());
    errorMark_->setToolTip(reason);
    setToolTip(reason);
    // Read with the field's name when the focus comes back to it; empty, the placeholder is.
    setAccessibleDescription(reason);
}

void SendField::pasteText(const QString& text) {
    if (mode_ == SendMode::Hex) {
        const QString line = asOneHexLine(text);
        if (!pasteFitsField(line, this->text().size(), selectedText().size()))
            return emit textPasted(text);
        return insert(line);
    }
    if (!pasteFitsField(text, this->text().size(), selectedText().size()))
        return emit textPasted(text);
    QStringView line(text);
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    insert(line.toString());
}

void SendField::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        // In a read-only field the paste key is still used up, with no effect.
        if (!isReadOnly())
            pasteText(QApplication::clipboard()->text(QClipboard::Clipboard));
        return;
    }
    // Arrows on the numeric keypad carry KeypadModifier, so it is masked out; Shift+Up is not
    // plain and goes to QLineEdit.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain) {
        switch (event->key()) {
        case Qt::Key_Up:
            return emit olderWanted();
        case Qt::Key_Down:
            return emit newerWanted();
        case Qt::Key_PageUp:
            return emit pageWanted(-1);
        case Qt::Key_PageDown:
            return emit pageWanted(1);
        default:
            break;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// The selection's paste of X11 and Wayland desktops.
void SendField::mouseReleaseEvent(QMouseEvent* event) {
    QClipboard* clipboard = QApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        pasteText(clipboard->text(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void SendField::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The standard Paste goes straight into the line; this one asks first for several lines.
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        // Without this the line edit's own paste would run too, and one click would insert the
        // text twice.
        paste->disconnect();
        connect(paste, &QAction::triggered, this,
                [this] { pasteText(QApplication::clipboard()->text(QClipboard::Clipboard)); });
    }
    menu->exec(event->globalPos());
}

void SendField::dropEvent(QDropEvent* event) {
    // A drag within the field moves its own text, which is one line.
    if (!event->mimeData()->hasText() || event->source() == this)
        return QLineEdit::dropEvent(event);
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    pasteText(event->mimeData()->text());
    event->acceptProposedAction();
    setFocus(Qt::OtherFocusReason);
}
