/*
 * Splits a line at its spaces and each word at its first "="; a repeated key keeps its last value.
 */
#include "Record.h"

QMap<QString, QString> record::wordsOf(const QString& line) {
    QMap<QString, QString> words;
    for (const QString& word : line.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype equals = word.indexOf(u'=');
        if (equals > 0)
            words.insert(word.left(equals), word.mid(equals + 1));
    }
    return words;
}
