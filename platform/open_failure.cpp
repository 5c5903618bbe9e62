#include "open_failure.h"

#include <cstring>

namespace platform {

namespace {
thread_local OpenFailure last;
} // namespace

const OpenFailure& lastOpenFailure() { return last; }

void setLastOpenFailure(const OpenFailure& failure) { last = failure; }

QString describeOpenFailure(const OpenFailure& failure) {
    if (failure.path.isEmpty())
        return QStringLiteral("%1 names no serial port present.").arg(failure.deviceName);
    return QStringLiteral("%1: %2").arg(failure.path, QString::fromLocal8Bit(std::strerror(failure.error)));
}

} // namespace platform
