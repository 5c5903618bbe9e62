#pragma once

// How long the UI thread stays busy at a stretch: events that follow one another within a
// millisecond (a tick, the log's catch-up after it, the repaint) count as one stretch, so the
// longest stretch is the longest time the window could not answer the user.

#include <QApplication>
#include <QElapsedTimer>

class BusyClock : public QApplication {
public:
    BusyClock(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Forgets the stretches so far.
    void reset();
    // The longest stretch since reset(), in milliseconds.
    double longestMs() const;
    // The longest single event since reset(), in milliseconds: what a key waits for at the most
    // while short events follow one another closer than a stretch's gap (a write notifier firing
    // as a fast board reads) and make one long stretch of them.
    double longestEventMs() const;

private:
    QElapsedTimer clock_;
    int depth_ = 0;
    qint64 stretchStart_ = -1;
    qint64 lastEnd_ = -1;
    qint64 longest_ = 0;
    qint64 longestEvent_ = 0;
};
