#pragma once

// The send row's one-line field. It keeps the keys a line field has and adds those of a console:
// Up and Down ask for older and newer lines, Page Up and Page Down for the log to scroll. Text
// that arrives by paste, middle click or drop is let in when it is one line (a line end at its
// end dropped) and leaves the field within what a line field holds well (kFieldTextLimit,
// LineEncoding.h); anything else is handed on whole, for the window to ask before it goes to the
// board. No length limit cuts a paste. In Hex mode a paste is hex text like a typed one: its line
// ends go in as spaces, and one too long for the field is handed on, for the window to refuse.
// The field says what its text is sent as (its name and placeholder), and shows an error the
// window finds in it: a mark at its end, and the reason as its tooltip and the description a
// screen reader reads with its name.

#include "SendMode.h"

#include <QLineEdit>

class QAction;

class SendField : public QLineEdit {
    Q_OBJECT
public:
    explicit SendField(QWidget* parent = nullptr);

    // Inserts `text` at the caret as a paste does: one line that fits goes in, the rest is handed
    // on through textPasted.
    void pasteText(const QString& text);

    SendMode mode() const { return mode_; }
    void setMode(SendMode mode);
    // Marks the text as wrong for `reason`, or unmarks it (empty).
    void markError(const QString& reason);
    const QString& error() const { return error_; }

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

private:
    SendMode mode_ = SendMode::Text;
    QString error_;
    QAction* errorMark_ = nullptr;
};
