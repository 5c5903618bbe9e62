#pragma once

// The cost of a listening assistive technology, measured within one run: the listener is
// switched on and off in turns every half second while the board speaks, and the UI thread's
// CPU per second is kept for each state, from the second turn on. On a busy machine two runs differ
// by more than the cost to be shown; turns this short see the same load.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class ByteSource;

class ListeningTurns : public QObject {
public:
    // Starts the turns, listening first, until `source` has finished; the listener must have
    // been started (startListening). It reads `log` at the start of each listening turn.
    ListeningTurns(const ByteSource& source, QObject* log);

    // CPU per second while listening over CPU per second while not, minus one; 0 before both
    // states had a turn.
    double cost() const;

private:
    void turn();

    const ByteSource& source_;
    QObject* log_;
    QTimer timer_;
    QElapsedTimer wall_;
    bool listening_ = true;
    bool warmedUp_ = false;
    double lastCpu_ = 0;
    qint64 lastWall_ = 0;
    double cpu_[2] = {0, 0}; // by state: quiet, listening
    qint64 wallNs_[2] = {0, 0};
};
