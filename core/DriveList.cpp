/*
 * Turns the set bits of a drive mask into entries in letter order, bit 0 being A, each keeping its
 * own bit.
 */
#include "DriveList.h"

QList<DriveEntry> driveEntries(std::uint32_t mask, const std::function<QString(char)>& mountPoint) {
    QList<DriveEntry> entries;
    for (int i = 0; i < 32; ++i) {
        const std::uint32_t bit = std::uint32_t(1) << i;
        if (!(mask & bit))
            continue;
        const char letter = char('A' + i);
        QString text = QLatin1Char(letter) + QStringLiteral(" Drive");
        const QString where = mountPoint(letter);
        if (!where.isEmpty())
            text += QStringLiteral(" (%1)").arg(where);
        entries.append({text, bit});
    }
    return entries;
}

// A `count` of 0 also gives 0, though no entry is there.
int indexOrFirst(int saved, int count) {
    return saved >= 0 && saved < count ? saved : 0;
}
