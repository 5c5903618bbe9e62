#pragma once

// The window's status bar: the port and device, the speed, the state and why nothing can be sent,
// the bytes received and sent, and the bytes waiting. The window calls refresh() once per tick and
// after its own events (Start, Stop, the board going, a send); refresh() asks for the figures and
// changes the labels only when those differ from what they show. A new port, speed or state shows
// at once. Counts that change tick after tick show once a second, and as soon as they stop
// changing (the first refresh that finds them as the one before): a label that repaints twenty
// times a second costs as much as the log itself does at a slow board's pace, and nobody reads a
// count that fast. While nothing changes, a refresh is a comparison and nothing else; no timer
// runs.

#include "StatusFigures.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QLabel;
class QStatusBar;
class QTimer;

class StatusBarView : public QObject {
    Q_OBJECT
public:
    // How often counts that keep changing are shown.
    static constexpr int kCountsIntervalMs = 1000;

    // Fills `bar` with its labels; `figures` gives what is true now.
    StatusBarView(QStatusBar* bar, std::function<StatusFigures()> figures);

    // `settled`: the counts have stopped changing (the send queue has just emptied), so they show
    // now, even without a refresh after this one.
    void refresh(bool settled = false);
    // What the labels show.
    const StatusFigures& shown() const { return shown_; }
    // How long a passing note stays.
    static constexpr int kNoteMs = 10000;
    // Shows a note beside the state (empty: none), in the place of the reason and the counts. A
    // note of something under way stays until the next note (`forMs` 0); one of something just
    // ended or refused passes after `forMs` milliseconds and is told (noteShown), since it says
    // what the window itself does not show.
    void setNote(const QString& note, int forMs = 0);
    // The note shown now; empty when none.
    QString note() const;

signals:
    // The state shown changed to `text` ("Monitoring", "Board away", "Stopped").
    void stateChanged(const QString& text);
    // A passing note was shown: what the bar says once, beside its standing labels.
    void noteShown(const QString& text);

private:
    void show(const StatusFigures& figures);
    void showStanding();

    std::function<StatusFigures()> figures_;
    QLabel* port_;
    QLabel* speed_;
    QLabel* state_;
    QLabel* why_;
    QLabel* traffic_;
    QLabel* waiting_;
    QLabel* note_;
    QTimer* noteGoes_;
    StatusFigures shown_;
    StatusFigures seen_; // at the refresh before
    bool shownOnce_ = false;
    QElapsedTimer sinceShown_;
};
