/*
 * Lets assistive technology read, select and edit the text of a QLineEdit. Once the factory is
 * installed, Qt asks it for an interface by class name, and `interface_cast` then hands out the
 * text and editable-text sides of the same object. No text, caret or selection is cached: every
 * answer is read from the field at the time of the call, and changes go straight to it.
 */
#include "LineFieldAccessible.h"

#include <QFontMetrics>
#include <QLineEdit>

namespace {

// Qt tries an object's class name and then those of its base classes, so a subclass of QLineEdit
// gets here too unless a factory answered for its own name. A null result lets Qt go on looking.
QAccessibleInterface* lineFieldFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("QLineEdit") && object && object->isWidgetType())
        return new LineFieldAccessible(static_cast<QLineEdit*>(object));
    return nullptr;
}

} // namespace

void installLineFieldAccessibleFactory() {
    // The static is initialised on the first call only, so further calls don't install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(lineFieldFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

LineFieldAccessible::LineFieldAccessible(QLineEdit* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {}

QLineEdit* LineFieldAccessible::field() const {
    return static_cast<QLineEdit*>(widget());
}

// The cast to the exact base has to happen before the pointer becomes `void*`: each interface is a
// separate base at its own address, and the caller casts back without any adjustment.
void* LineFieldAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State LineFieldAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = field()->isReadOnly();
    state.editable = !field()->isReadOnly();
    state.selectableText = true;
    return state;
}

QString LineFieldAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Value)
        return field()->text();
    const QString text = QAccessibleWidget::text(type);
    // The placeholder stands in only while the base class has no description; one set on the
    // widget wins.
    if (text.isEmpty() && type == QAccessible::Description)
        return field()->placeholderText();
    return text;
}

// A line edit has at most one selection, so index 0 alone is valid. Any other index, or no
// selection, yields the empty range 0 to 0.
void LineFieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !field()->hasSelectedText())
        return;
    *startOffset = field()->selectionStart();
    *endOffset = field()->selectionEnd();
}

int LineFieldAccessible::selectionCount() const {
    return field()->hasSelectedText() ? 1 : 0;
}

void LineFieldAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void LineFieldAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        field()->deselect();
}

void LineFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // The field wants a start and a length, while the caller gives an exclusive end: 2 to 5
    // becomes start 2, length 3.
    if (selectionIndex == 0)
        field()->setSelection(startOffset, endOffset - startOffset);
}

int LineFieldAccessible::cursorPosition() const {
    return field()->cursorPosition();
}

void LineFieldAccessible::setCursorPosition(int position) {
    field()->setCursorPosition(position);
}

QString LineFieldAccessible::text(int startOffset, int endOffset) const {
    if (startOffset > endOffset)
        return {};
    return field()->text().mid(startOffset, endOffset - startOffset);
}

int LineFieldAccessible::characterCount() const {
    return int(field()->text().size());
}

// Measured from the caret, which the field places where its text is scrolled to.
QRect LineFieldAccessible::characterRect(int offset) const {
    const QString text = field()->text();
    if (offset < 0 || offset >= text.size())
        return {};
    const QFontMetrics metrics(field()->font());
    const int caret = field()->cursorPosition();
    // The field's caret rectangle stands around the caret, which is at its middle.
    const int caretX = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    // Text widths are added or taken away from the caret's x. With the caret at 3, offset 5 lies
    // to the right by the width of characters 3 and 4, and offset 1 to the left by that of
    // characters 1 and 2.
    const int x = offset >= caret
                      ? caretX + metrics.horizontalAdvance(text.mid(caret, offset - caret))
                      : caretX - metrics.horizontalAdvance(text.mid(offset, caret - offset));
    const QRect content = field()->contentsRect();
    const QRect rect(x, content.top(), metrics.horizontalAdvance(text.at(offset)),
                     content.height());
    return QRect(field()->mapToGlobal(rect.topLeft()), rect.size());
}

int LineFieldAccessible::offsetAtPoint(const QPoint& point) const {
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
}

// Each caret move scrolls the field to show it. The start comes last, so it is in view even when
// the substring is wider than the field, and the caret stays there.
void LineFieldAccessible::scrollToSubstring(int startIndex, int endIndex) {
    field()->setCursorPosition(endIndex);
    field()->setCursorPosition(startIndex);
}

// The whole text is reported as one run without attributes, whatever the offset.
QString LineFieldAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void LineFieldAccessible::deleteText(int startOffset, int endOffset) {
    field()->setText(field()->text().remove(startOffset, endOffset - startOffset));
}

void LineFieldAccessible::insertText(int offset, const QString& text) {
    field()->setText(field()->text().insert(offset, text));
}

void LineFieldAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    field()->setText(field()->text().replace(startOffset, endOffset - startOffset, text));
}
