#pragma once

// The window's status bar: the port and device, the speed, the state and why nothing can be sent,
// the bytes received and sent, and the bytes waiting. refresh() asks the window for its figures
// and changes the labels only when those differ from what they show, and at most once every
// kMinIntervalMs: a change that comes sooner is shown when that time is up. While nothing
// changes, a refresh is a comparison and nothing else; no timer runs.

#include "StatusFigures.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class QLabel;
class QStatusBar;

class StatusBarView : public QObject {
    Q_OBJECT
public:
    // As often as the tick runs.
    static constexpr int kMinIntervalMs = 50;

    // Fills `bar` with its labels; `figures` gives what is true now.
    StatusBarView(QStatusBar* bar, std::function<StatusFigures()> figures);

    void refresh();
    // What the labels show.
    const StatusFigures& shown() const { return shown_; }

private:
    void show(const StatusFigures& figures);

    std::function<StatusFigures()> figures_;
    QLabel* port_;
    QLabel* speed_;
    QLabel* state_;
    QLabel* why_;
    QLabel* traffic_;
    QLabel* waiting_;
    StatusFigures shown_;
    bool shownOnce_ = false;
    QElapsedTimer sinceShown_;
    QTimer later_;
};
