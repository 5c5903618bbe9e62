#pragma once

// Time stamps of the log's status lines: "2014-12-15 14:50.59", the locale's time separator
// between hours and minutes.

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>

// The separator that follows the hours in the locale's short time format; ':' when it has none.
QChar timeSeparator(const QLocale& locale);

QString timeStamp(const QDateTime& when, QChar separator);

// The time stamp of now, by the platform clock and the system locale.
QString timeStampNow();
