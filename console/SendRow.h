#pragma once

// The row below the log for talking to the board: the field, how its text is sent (Text or Hex),
// the line end to send after each line, "Send" and "Reset". It only lays the controls out, names
// them and tells the field the mode; the window decides what a line becomes and where it goes.

#include "LineEncoding.h"
#include "PopupComboBox.h"
#include "SendMode.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class SendField;

class SendRow : public QWidget {
    Q_OBJECT
public:
    explicit SendRow(QWidget* parent = nullptr);

    SendField* field() const { return field_; }
    QComboBox* modeList() const { return mode_; }
    QComboBox* lineEndList() const { return lineEnd_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* resetButton() const { return reset_; }

    // The controls in the order Tab walks them.
    QList<QWidget*> tabChain() const;

    SendMode mode() const;
    // The line end chosen in the drop-down.
    LineEnd lineEnd() const;
    // Send and Reset work only while the port is open; the field takes text whatever the port does.
    void setPortOpen(bool open);

signals:
    // Another mode was chosen; the field keeps its text.
    void modeChanged(SendMode mode);

private:
    void takeMode();

    SendField* field_;
    PopupComboBox* mode_;
    PopupComboBox* lineEnd_;
    QPushButton* send_;
    QPushButton* reset_;
};
