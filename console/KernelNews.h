#pragma once

// What wakes the window while monitoring sleeps: the kernel's news of the port (bytes to read, or
// the board hanging up), of the mount table (the watch drive going or coming) and of the device
// folder (the board's serial device going or coming), each a descriptor that the event loop
// waits on. No thread and no timer: while nothing changes, nothing runs.
//
//     news.listen(port, true);  // after a tick that found nothing
//     ... arrived() ...         // the wait has ended: run a tick
//     news.forget();            // before the port is closed outside a tick (Stop)

#include <QObject>

#include <vector>

class QSocketNotifier;

class KernelNews : public QObject {
    Q_OBJECT
public:
    explicit KernelNews(QObject* parent = nullptr);
    ~KernelNews() override;

    // Waits for news of the port's descriptor `portFd` (-1: no port is open), of the mount table
    // when `mountTable`, and of the device folder. Returns false when one of them cannot tell
    // (inotify refused): the caller then asks again itself, about once a second. Replaces an
    // earlier wait. Not from a slot of arrived().
    bool listen(int portFd, bool mountTable);
    // Ends the wait, if one runs. The watches are told that it may have taken their news with it,
    // so the next tick looks afresh rather than trusting the kernel's flags.
    void hold();
    // Ends the wait and lets go of the descriptors, so none is watched after it is closed.
    void forget();
    bool listening() const { return listening_; }

signals:
    // The kernel has news; the wait has ended (as by hold()).
    void arrived();

private:
    void add(int fd, bool priority);

    std::vector<QSocketNotifier*> notifiers_;
    bool listening_ = false;
};
