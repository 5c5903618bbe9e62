/*
 * Reads the kernel's running totals for CPU time and context switches, and the current resident
 * size, keeping nothing between calls; the cost of a piece of work is the difference of two
 * readings.
 */
#include "ProcessStats.h"

#include <QFile>

#include <ctime>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
double secondsOf(clockid_t clock) {
    // Zeroed first, so a clock that cannot be read gives 0.
    timespec spent{};
    ::clock_gettime(clock, &spent);
    return double(spent.tv_sec) + double(spent.tv_nsec) / 1e9;
}
} // namespace

double threadCpuSeconds() {
    return secondsOf(CLOCK_THREAD_CPUTIME_ID);
}

double processCpuSeconds() {
    return secondsOf(CLOCK_PROCESS_CPUTIME_ID);
}

namespace {
qint64 switchesOf(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return qint64(usage.ru_nvcsw) + qint64(usage.ru_nivcsw);
}
} // namespace

qint64 processContextSwitches() {
    return switchesOf(RUSAGE_SELF);
}

qint64 threadContextSwitches() {
    return switchesOf(RUSAGE_THREAD);
}

qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the resident size in pages: 1500 pages of 4096 bytes give
    // 6144000. Text with fewer fields gives 0.
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

void trimHeap() {
    ::malloc_trim(0);
}
