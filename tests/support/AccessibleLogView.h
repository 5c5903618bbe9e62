#pragma once

// A bare log view with its screen reader's side, installed as the window installs it before it
// makes its log: for the tests that ask a view, not the window, what a screen reader reads.

#include "LogView.h"
#include "accessible/LogAccessible.h"

// Installs the screen reader's side before the view is made (the bases are made in turn): Qt asks
// for a widget's accessible side as the widget is made and keeps that first answer.
struct LogAccessibleInstalled {
    LogAccessibleInstalled() { installLogAccessibleFactory(); }
};

class AccessibleLogView : private LogAccessibleInstalled, public LogView {
public:
    explicit AccessibleLogView(QWidget* parent = nullptr) : LogView(parent) {}
};
