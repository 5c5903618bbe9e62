#pragma once

// The arrival time shown before a received line: "HH:mm:ss.zzz" and two spaces, from local
// wall-clock milliseconds (LogStore::append). Worked out by arithmetic, not by a time-zone
// lookup, since a copy of the whole log formats one for every line.

#include <QChar>
#include <QString>
#include <QtGlobal>

constexpr int kArrivalPrefixLength = 14;

// Writes the prefix of `localMs` at `out` (kArrivalPrefixLength characters); returns the end.
QChar* writeArrivalPrefix(QChar* out, qint64 localMs);

// The prefix of `localMs`.
QString arrivalPrefix(qint64 localMs);
