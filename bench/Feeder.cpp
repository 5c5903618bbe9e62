/*
 * Writes generated log lines into a descriptor from a thread of its own, for a given time, either
 * at a set rate or as fast as the other end takes them. start() launches run(), which picks one of
 * the two ways, and both send through writeAll(). When the sending ends, run() stores its figures
 * and then marks itself finished. The destructor waits for that and does not cut the sending
 * short.
 */
#include "Feeder.h"

#include "ProcessStats.h"

#include <chrono>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kPace = std::chrono::milliseconds(5);
} // namespace

Feeder::Feeder(int masterFd, int lineLength, qint64 rate, bool coloured)
    : fd_(masterFd), lineLength_(lineLength), rate_(rate), coloured_(coloured) {}

Feeder::~Feeder() {
    if (thread_.joinable())
        thread_.join();
}

QByteArray Feeder::lines(qint64 first, qint64 count, int lineLength, bool coloured) {
    QByteArray block;
    block.reserve(count * lineLength);
    for (qint64 k = first; k < first + count; ++k)
        block += lineText(k, lineLength, coloured) + '\n';
    return block;
}

QByteArray Feeder::lineText(qint64 k, int lineLength, bool coloured) {
    QByteArray text(lineLength - 1, Qt::Uninitialized);
    for (int j = 0; j < text.size(); ++j)
        text[j] = char('a' + (k + j) % 26);
    if (!coloured)
        return text;
    static const char* const kLevels[] = {
        "\x1b[2K\x1b[31m[ERR ][main]: ", "\x1b[2K\x1b[33m[WARN][main]: ",
        "\x1b[2K\x1b[39m[INFO][main]: ", "\x1b[2K\x1b[90m[DBG ][main]: "};
    const QByteArray head(kLevels[k % 4]);
    const QByteArray reset("\x1b[0m");
    if (text.size() < head.size() + reset.size())
        return text;
    // Colour codes take the place of letters, so the length stays the same: of 80 bytes, 23 go to
    // the head and 4 to the reset, leaving 53 letters. A line too short for both was returned
    // plain above.
    return head + text.left(text.size() - head.size() - reset.size()) + reset;
}

void Feeder::start(double seconds) {
    thread_ = std::thread([this, seconds] { run(seconds); });
}

bool Feeder::writeAll(const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd_, data, size_t(size));
        if (wrote > 0) {
            data += wrote;
            size -= wrote;
            sent_ += wrote;
            continue;
        }
        // A full pseudo-terminal gives EAGAIN, which is waited out in steps of 10 ms with no limit
        // on their number. Other errors give up.
        if (wrote < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd room{fd_, POLLOUT, 0};
        ::poll(&room, 1, 10);
    }
    return true;
}

// Making 64 KiB of short lines between two writes takes longer than the window needs to empty
// the pseudo-terminal, so the lines are made once, a cycle and a write long, and each write
// starts the block at the line it has reached.
void Feeder::sendAsFastAsTaken(Clock::time_point end) {
    // Whole lines only: at 81 bytes that is 809 lines, or 65,529 bytes. A line longer than 64 KiB
    // still goes out one at a time.
    const qint64 linesPerWrite = qMax<qint64>(1, (1 << 16) / lineLength_);
    // The extra lines past the cycle let a write that starts at its last line run on without
    // wrapping.
    const QByteArray block = lines(0, kCycleLines + linesPerWrite, lineLength_, coloured_);
    for (qint64 line = 0; Clock::now() < end; line += linesPerWrite) {
        if (!writeAll(block.constData() + (line % kCycleLines) * lineLength_,
                      linesPerWrite * lineLength_))
            return;
    }
}

void Feeder::run(double seconds) {
    const Clock::time_point begin = Clock::now();
    const Clock::time_point end =
        begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    QByteArray pending;
    qint64 line = 0;
    qint64 queued = 0;
    if (rate_ == 0)
        sendAsFastAsTaken(end);
    while (rate_ > 0 && Clock::now() < end) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        // At 10,000 bytes a second and 81 a line, the first 10 ms allow 100 bytes: two lines are
        // made, 100 bytes go out and 62 stay in `pending`. The next 100 need just one more line.
        const qint64 budget = qint64(elapsed * double(rate_)) - queued;
        while (pending.size() < budget)
            pending += lineText(line++, lineLength_, coloured_) + '\n';
        const qint64 chunk = qMin<qint64>(qMax<qint64>(budget, 0), pending.size());
        if (chunk > 0 && !writeAll(pending.constData(), chunk))
            break;
        pending.remove(0, chunk);
        queued += chunk;
        std::this_thread::sleep_for(kPace);
    }
    writeAll(pending.constData(), pending.size()); // the last line ends
    sendingSeconds_ = std::chrono::duration<double>(Clock::now() - begin).count();
    // Both figures are asked for on this thread, before it ends.
    cpuSeconds_ = threadCpuSeconds();
    switches_ = threadContextSwitches();
    finished_ = true;
}
