#include "SendField.h"

#include "LineEncoding.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <limits>
#include <memory>

SendField::SendField(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(std::numeric_limits<int>::max());
}

void SendField::pasteText(const QString& text) {
    if (!pasteFitsField(text, this->text().size(), selectedText().size()))
        return emit textPasted(text);
    QStringView line(text);
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    insert(line.toString());
}

void SendField::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            pasteText(QApplication::clipboard()->text(QClipboard::Clipboard));
        return;
    }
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
