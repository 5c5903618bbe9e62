#pragma once

// The board reading what the program sends: a thread that takes everything from the
// pseudo-terminal's master as fast as it comes, for a row to check against what was sent.

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <thread>

class BoardReader {
public:
    explicit BoardReader(int masterFd) : fd_(masterFd) {}
    // Stops reading.
    ~BoardReader();

    BoardReader(const BoardReader&) = delete;
    BoardReader& operator=(const BoardReader&) = delete;

    void start();
    void stop();
    // Bytes read so far.
    qint64 count() const { return count_; }
    // What was read so far.
    QByteArray received() const;

private:
    void run();

    int fd_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> count_{0};
    mutable std::mutex mutex_;
    QByteArray received_;
};
