/*
 * Holds unsent bytes behind a moving front index, so taking a few bytes need not shift the rest.
 */
#include "SendQueue.h"

#include <algorithm>

bool SendQueue::append(QByteArrayView bytes) {
    if (!fits(bytes.size()))
        return false;
    bytes_.append(bytes);
    return true;
}

void SendQueue::taken(qsizetype count) {
    front_ += std::clamp<qsizetype>(count, 0, size());
    if (front_ == bytes_.size()) {
        bytes_.clear();
        // Of 10 bytes, taking 4 moves nothing; taking 2 more leaves front_ at 6 with 4 waiting, so
        // those move down.
        front_ = 0;
    } else if (front_ > size()) {
        bytes_.remove(0, front_);
        front_ = 0;
    }
}

qsizetype SendQueue::clear() {
    const qsizetype dropped = size();
    bytes_.clear();
    front_ = 0;
    return dropped;
}
