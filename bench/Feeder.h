#pragma once

// The board's side of a run: a thread that writes lines into the pseudo-terminal's master at a
// steady rate (or as fast as it takes them), and the check that the log shows exactly those lines.
// Line k of a run is `length` - 1 letters starting at 'a' + k % 26, then LF; or, coloured, the
// same length of a trace line as mbed's trace library prints it with colour on: an erase-line
// sequence, the colour of one of four levels, the level and the group, letters, a colour reset.

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <thread>

// Where a run's bytes come from, as the run sees it.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual bool finished() const = 0;
    virtual qint64 sent() const = 0;
    virtual double sendingSeconds() const = 0;
};

class Feeder final : public ByteSource {
public:
    // `rate` in bytes per second, 0 for as fast as the pseudo-terminal takes them.
    Feeder(int masterFd, int lineLength, qint64 rate, bool coloured = false);
    ~Feeder();

    // Starts writing; stops after `seconds`, at the end of a line.
    void start(double seconds);
    bool finished() const override { return finished_; }
    qint64 sent() const override { return sent_; }
    double sendingSeconds() const override { return sendingSeconds_; }
    // CPU seconds the writing thread used; once finished().
    double cpuSeconds() const { return cpuSeconds_; }
    // The writing thread's context switches (ProcessStats.h); once finished().
    qint64 contextSwitches() const { return switches_; }

    // The text (without LF) of line `k` of the run.
    static QByteArray lineText(qint64 k, int lineLength, bool coloured = false);
    // Line k's text repeats every kCycleLines lines (its letters every 26, its level every 4).
    static constexpr qint64 kCycleLines = 52;
    // Lines `first` .. `first` + `count` - 1 of the run, each with its LF.
    static QByteArray lines(qint64 first, qint64 count, int lineLength, bool coloured);

private:
    void run(double seconds);
    // Rate 0: whole lines until `end`, out of one block made beforehand.
    void sendAsFastAsTaken(std::chrono::steady_clock::time_point end);
    bool writeAll(const char* data, qint64 size);

    int fd_;
    int lineLength_;
    qint64 rate_;
    bool coloured_;
    std::thread thread_;
    std::atomic<bool> finished_{false};
    std::atomic<qint64> sent_{0};
    double sendingSeconds_ = 0;
    double cpuSeconds_ = 0;
    qint64 switches_ = 0;
};
