// Background load for scripts/stress-tests: opens and closes pseudo-terminals as fast as it can,
// as parallel test programs do, so that a test which reaches a pseudo-terminal it no longer owns
// meets someone else's. Each pair's slave is opened and locked the way the program opens a port,
// and held for a moment, so such a test sees a busy or a foreign device, never a quiet failure.
//
//     pty_churn SECONDS
//
// Stops by itself after SECONDS (default 60) or on SIGTERM.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
}

// One pair: made, its slave opened and locked, held `holdUs` microseconds, closed.
void churnOnce(int holdUs) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return;
    char name[128];
    if (::grantpt(master) == 0 && ::unlockpt(master) == 0 &&
        ::ptsname_r(master, name, sizeof name) == 0) {
        const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (slave >= 0) {
            ::flock(slave, LOCK_EX | LOCK_NB);
            if (holdUs > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(holdUs));
            ::close(slave);
        }
    }
    ::close(master);
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    unsigned long pairs = 0;
    while (!stopRequested && std::chrono::steady_clock::now() < end)
        churnOnce(static_cast<int>(pairs++ % 8) * 500);
    std::printf("pty_churn: %lu pairs\n", pairs);
    return 0;
}
