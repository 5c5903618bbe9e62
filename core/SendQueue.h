#pragma once

// The bytes that wait to be sent to the board, oldest first. The port takes what it can each time
// it has room, so the queue is written from its front and filled at its back; it holds up to
// kLimit bytes, enough for a 1,000,000-byte paste of empty lines with CR+LF after each (two bytes
// a byte). What would not fit is refused whole, so a paste is sent entirely or not at all.
//
// Cost: one contiguous buffer; the sent front is cut off once it is larger than what still waits,
// so each byte is moved at most once more on average.

#include <QByteArray>
#include <QByteArrayView>

class SendQueue {
public:
    static constexpr qsizetype kLimit = 4 * 1024 * 1024;

    // Whether `more` bytes would fit behind what waits.
    bool fits(qsizetype more) const { return more >= 0 && more <= kLimit - size(); }
    // Adds `bytes` at the back; false (and nothing added) when they do not fit.
    bool append(QByteArrayView bytes);

    // What waits, oldest first; valid until the next change.
    QByteArrayView waiting() const { return QByteArrayView(bytes_).sliced(front_); }
    qsizetype size() const { return bytes_.size() - front_; }
    bool isEmpty() const { return size() == 0; }

    // The first `count` bytes (at most size()) have been sent.
    void taken(qsizetype count);
    // Forgets everything that waits; returns how many bytes that was.
    qsizetype clear();

private:
    QByteArray bytes_;
    qsizetype front_ = 0; // bytes_ before this have been sent
};
