/*
 * Formats log times with the hour separator of the locale's short time format.
 */
#include "TimeStamp.h"

#include "environment.h"

#include <QRegularExpression>

QChar timeSeparator(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const qsizetype hours = format.indexOf(QRegularExpression(QStringLiteral("[Hh]+")));
    if (hours < 0)
        return QLatin1Char(':');
    qsizetype after = hours;
    while (after < format.size() && (format[after] == 'H' || format[after] == 'h'))
        ++after;
    // The format may end after the hours, or go on with another field or quoted text; none of
    // these is a separator. "HH.mm" gives '.', while "HH'h'mm" falls back to ':'.
    if (after >= format.size() || format[after].isLetterOrNumber() || format[after] == '\'')
        return QLatin1Char(':');
    return format[after];
}

QString timeStamp(const QDateTime& when, QChar separator) {
    // The separator is joined on outside the format strings, so toString cannot read it as part of
    // a pattern.
    return when.toString(QStringLiteral("yyyy-MM-dd HH")) + separator +
           when.toString(QStringLiteral("mm.ss"));
}

QString timeStampNow() {
    return timeStamp(platform::environment().now(), timeSeparator(QLocale::system()));
}
