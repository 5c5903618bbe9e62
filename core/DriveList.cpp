#include "DriveList.h"

QStringList driveEntries(std::uint32_t mask, const std::function<QString(char)>& mountPoint) {
    QStringList entries;
    for (int i = 0; i < 32; ++i) {
        if (!(mask & (std::uint32_t(1) << i)))
            continue;
        const char letter = char('A' + i);
        QString entry = QLatin1Char(letter) + QStringLiteral(" Drive");
        const QString where = mountPoint(letter);
        if (!where.isEmpty())
            entry += QStringLiteral(" (%1)").arg(where);
        entries.append(entry);
    }
    return entries;
}

std::uint32_t driveBitForEntry(const QString& entry) {
    const std::uint8_t code = std::uint8_t(entry.isEmpty() ? 0 : entry.at(0).unicode());
    const std::uint8_t drive = std::uint8_t(code - 65);
    // A shift of a 32-bit value uses the low five bits of its count, as the processor does.
    return std::uint32_t(1) << (drive & 31);
}

int indexOrFirst(int saved, int count) {
    return saved >= 0 && saved < count ? saved : 0;
}
