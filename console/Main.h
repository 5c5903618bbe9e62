#pragma once

#include <QMainWindow>

class TForm9 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm9(QWidget* parent = nullptr);
};
