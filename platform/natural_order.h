#pragma once

// Natural order of names that end in numbers, so that ttyACM10 follows ttyACM2.

#include <QString>

namespace platform {

// True when `a` comes before `b`: runs of digits compare by their value, everything else by
// character code. Names equal in that order fall back to plain comparison, so the order is total.
bool naturalLess(const QString& a, const QString& b);

} // namespace platform
