#pragma once

// The send row's one-line field. It keeps the keys a line field has and adds those of a console:
// Up and Down ask for older and newer lines, Page Up and Page Down for the log to scroll. Text
// that arrives by paste, middle click or drop is let in when it is one line (a line end at its
// end dropped) and leaves the field within what a line field holds well (kFieldTextLimit,
// LineEncoding.h); anything else is handed on whole, for the window to ask before it goes to the
// board. No length limit cuts a paste.

#include <QLineEdit>

class SendField : public QLineEdit {
    Q_OBJECT
public:
    explicit SendField(QWidget* parent = nullptr);

    // Inserts `text` at the caret as a paste does: one line that fits goes in, the rest is handed
    // on through textPasted.
    void pasteText(const QString& text);

signals:
    void olderWanted();
    void newerWanted();
    // -1 a page up, +1 a page down.
    void pageWanted(int direction);
    void textPasted(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
