/*
 * Turns a row's plan and its result into lines of "key=value" words and back. Each pair of methods
 * is held together only by its keys, so a field must be written and read under the same one.
 * wordsOf does the splitting for both readers, which look words up by key, so their order in the
 * line does not matter.
 */
#include "Row.h"

#include <QMap>
#include <QStringList>

// A word without "=", or with nothing before it, is dropped; this is how "RESULT" itself stays out
// of the map. Only the first "=" splits, so a value may hold more of them.
QMap<QString, QString> wordsOf(const QString& text) {
    QMap<QString, QString> words;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype equals = word.indexOf(u'=');
        if (equals > 0)
            words.insert(word.left(equals), word.mid(equals + 1));
    }
    return words;
}

// The flags are written as 0 or 1, the form fromArgument compares with. A space in `view` would
// cut its value short on reading.
QString RowPlan::toArgument() const {
    return QStringLiteral("view=%1 prefill=%2 line=%3 rate=%4 seconds=%5 listen=%6 colour=%7")
        .arg(view)
        .arg(prefill)
        .arg(line)
        .arg(rate)
        .arg(seconds)
        .arg(int(listening))
        .arg(int(coloured));
}

// Without their words, `view` keeps the plan's own default, `line` becomes 80 and `seconds` 2. A
// flag is set only by exactly "1".
RowPlan RowPlan::fromArgument(const QString& text) {
    const QMap<QString, QString> words = wordsOf(text);
    RowPlan plan;
    plan.view = words.value(QStringLiteral("view"), plan.view);
    plan.prefill = words.value(QStringLiteral("prefill")).toLongLong();
    plan.line = words.value(QStringLiteral("line"), QStringLiteral("80")).toInt();
    plan.rate = words.value(QStringLiteral("rate")).toLongLong();
    plan.seconds = words.value(QStringLiteral("seconds"), QStringLiteral("2")).toDouble();
    plan.listening = words.value(QStringLiteral("listen")) == QLatin1String("1");
    plan.coloured = words.value(QStringLiteral("colour")) == QLatin1String("1");
    return plan;
}

// Each arg() fills the lowest marker left, so the values must stand in the order of the numbers.
// Doubles are written with six significant digits.
QString RowResult::toLine() const {
    return QStringLiteral("RESULT sent=%1 shown=%2 same=%3 data=%4 cpu=%5 tick=%6 fill=%7 mem=%8 "
                          "rewrap=%9 lastshown=%10 idle=%11 away=%12 listened=%13 heard=%14")
        .arg(sent)
        .arg(shown)
        .arg(int(sameText))
        .arg(dataSeconds)
        .arg(cpuPerSecond)
        .arg(longestTickMs)
        .arg(fillSeconds)
        .arg(memoryPerByte)
        .arg(rewrapMs)
        .arg(int(lastShownAfterRewrap))
        .arg(idleCpuPerSecond)
        .arg(rewrapAwayMs)
        .arg(int(listened))
        .arg(listeningCost);
}

// Leaves *result alone when the line is another's. Otherwise every field is set, to 0 or false
// where its word is missing: "RESULT sent=800 same=1" gives 800 sent, the same text, and zeros for
// the rest.
bool RowResult::fromLine(const QString& line, RowResult* result) {
    if (!line.startsWith(QLatin1String("RESULT ")))
        return false;
    const QMap<QString, QString> w = wordsOf(line);
    result->sent = w.value(QStringLiteral("sent")).toLongLong();
    result->shown = w.value(QStringLiteral("shown")).toLongLong();
    result->sameText = w.value(QStringLiteral("same")) == QLatin1String("1");
    result->dataSeconds = w.value(QStringLiteral("data")).toDouble();
    result->cpuPerSecond = w.value(QStringLiteral("cpu")).toDouble();
    result->longestTickMs = w.value(QStringLiteral("tick")).toDouble();
    result->fillSeconds = w.value(QStringLiteral("fill")).toDouble();
    result->memoryPerByte = w.value(QStringLiteral("mem")).toDouble();
    result->rewrapMs = w.value(QStringLiteral("rewrap")).toDouble();
    result->lastShownAfterRewrap = w.value(QStringLiteral("lastshown")) == QLatin1String("1");
    result->idleCpuPerSecond = w.value(QStringLiteral("idle")).toDouble();
    result->rewrapAwayMs = w.value(QStringLiteral("away")).toDouble();
    result->listened = w.value(QStringLiteral("listened")) == QLatin1String("1");
    result->listeningCost = w.value(QStringLiteral("heard")).toDouble();
    return true;
}
