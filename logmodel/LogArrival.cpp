/*
 * Formats a time of day into a caller's buffer or a new string.
 */
#include "LogArrival.h"

namespace {

constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;

// Fills from the last digit back, so 7 in 3 digits gives 007.
QChar* writeDigits(QChar* out, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        out[i] = QChar(char16_t(u'0' + value % 10));
    return out + digits;
}

} // namespace

QChar* writeArrivalPrefix(QChar* out, qint64 localMs) {
    // Times before 1970 count back from midnight, as the clock showed them.
    const int ms = int(((localMs % kDayMs) + kDayMs) % kDayMs);
    // 3723004 ms gives 3723004 / 60000 % 60 = 2 minutes, and in all 01:02:03.004.
    out = writeDigits(out, ms / 3600000, 2);
    *out++ = u':';
    out = writeDigits(out, ms / 60000 % 60, 2);
    *out++ = u':';
    out = writeDigits(out, ms / 1000 % 60, 2);
    *out++ = u'.';
    out = writeDigits(out, ms % 1000, 3);
    *out++ = u' ';
    *out++ = u' ';
    return out;
}

QString arrivalPrefix(qint64 localMs) {
    // May start uninitialized because the writer fills all 14 characters.
    QString prefix(kArrivalPrefixLength, Qt::Uninitialized);
    writeArrivalPrefix(prefix.data(), localMs);
    return prefix;
}
