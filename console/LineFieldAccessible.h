#pragma once

// What a screen reader reads of the window's one-line fields (the send field, the find field):
// Qt's own reading of a line edit, but with text attributes that cover the field's text. Qt's
// answers an empty run at every offset, and Orca, which reads a line up to the end of the last
// run it is given, then drops the field's last character ("hel" for "help"). Qt's class is not
// one a program can build on, so the fields get this one, made of the line edit's public calls;
// the window's fields show their text as typed (no password echo), so that is all it reads.

#include <QAccessibleWidget>

class QLineEdit;

// Makes every line edit of the program read through LineFieldAccessible; once is enough.
void installLineFieldAccessibleFactory();

class LineFieldAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit LineFieldAccessible(QLineEdit* field);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    // The value is the text; the description, when none is set, the placeholder.
    QString text(QAccessible::Text type) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    // One run of no attributes over the whole text, whatever the offset.
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QLineEdit* field() const;
};
