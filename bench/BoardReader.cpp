/*
 * Drains a descriptor on a thread of its own, adding what it reads to a buffer under a mutex and
 * to an atomic count that can be read without it. stop() raises a flag the loop checks between
 * reads, then joins.
 */
#include "BoardReader.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

BoardReader::~BoardReader() {
    stop();
}

void BoardReader::start() {
    stop_ = false;
    thread_ = std::thread([this] { run(); });
}

void BoardReader::stop() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

QByteArray BoardReader::received() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return received_;
}

void BoardReader::run() {
    char buffer[1 << 16];
    while (!stop_) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got > 0) {
            const std::lock_guard<std::mutex> hold(mutex_);
            received_.append(buffer, got);
            count_ += got;
            continue;
        }
        // EAGAIN only means that nothing has come yet. The wait below lasts 10 ms at most, so
        // stop_ is seen soon even on a silent line.
        if (got < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd ready{fd_, POLLIN, 0};
        ::poll(&ready, 1, 10);
    }
}
