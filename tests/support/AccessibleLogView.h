#pragma once

// A bare log view with its screen reader's side, installed as the window installs it before it
// makes its log: for the tests that ask a view, not the window, what a screen reader reads.

#include "LogView.h"
#include "accessible/LogAccessible.h"

// Installs the screen reader's side before the view is made (the bases are made in turn): a view
// asked for while accessibility is on keeps the first answer Qt gave for it.
struct LogAccessibleInstalled {
    LogAccessibleInstalled() { installLogAccessibleFactory(); }
};

class AccessibleLogView : private LogAccessibleInstalled, public LogView {
public:
    explicit AccessibleLogView(QWidget* parent = nullptr) : LogView(parent) {}
};
