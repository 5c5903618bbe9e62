#pragma once

// The window's way of sending to the board without ever waiting for it. What the kernel takes now
// is written at once; the rest waits in a SendQueue and goes out as the port makes room, through
// a write notifier of the event loop that is switched on only while bytes wait. A board that
// reads nothing fills the queue, and nothing blocks.
//
//     PortSender sender;
//     sender.attach(port.Handle());       // after the port is opened
//     if (!sender.send(encodeLine(...)))  // too much already waits: nothing queued
//     sender.sendBreak();                 // 100 ms of break, the queue held meanwhile
//     qsizetype lost = sender.detach();   // before the port is closed: what was not sent
//
// TSercado::Write waits for the line on the caller's thread, which a window cannot do; this sends
// on the same descriptor, and the component is not involved.

#include "SendQueue.h"

#include <QObject>
#include <QTimer>

#include <memory>

class QSocketNotifier;

class PortSender : public QObject {
    Q_OBJECT
public:
    // How long a break lasts: long enough for a board's interface chip to see it.
    static constexpr int kBreakMs = 100;

    explicit PortSender(QObject* parent = nullptr);
    ~PortSender() override;

    // Sends on the open tty `fd` from now on (a descriptor of the platform's tty module).
    void attach(int fd);
    // Stops sending, before the port is closed: a break under way is ended, and what waits is
    // forgotten, as is what the kernel still holds for the line (closing the port discards it).
    // Returns how many bytes were not sent; 0 when not attached.
    qsizetype detach();
    bool attached() const { return fd_ >= 0; }

    // Whether `more` bytes would be taken now.
    bool fits(qsizetype more) const { return attached() && queue_.fits(more); }
    // Queues `bytes` behind what waits and writes what the port takes now. False, and nothing
    // queued, when not attached or when they do not fit.
    bool send(QByteArrayView bytes);

    // Raises a break now and ends it kBreakMs later from a timer; nothing is written meanwhile.
    // False when not attached or when a break is under way already.
    bool sendBreak();
    bool breaking() const { return breakEnd_.isActive(); }

    // Bytes waiting to be written.
    qsizetype waiting() const { return queue_.size(); }
    // Bytes written in this run, less those a detach found still in the kernel.
    qint64 sent() const { return sent_; }
    // Whether the write notifier is on: exactly while bytes wait and no break holds them.
    bool notifierOn() const;

signals:
    // Bytes went out from the queue, or a break ended.
    void progressed();

private:
    // Writes from the front of the queue what the port takes now, and switches the notifier on
    // while something is left.
    void pump();
    void endBreak();

    SendQueue queue_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer breakEnd_;
    qint64 sent_ = 0;
};
