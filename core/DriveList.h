#pragma once

// The rules of the watch drive list: one entry per drive present, in letter order, and the drive
// bit an entry stands for.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// "D Drive (/media/ann/MBED)" for every bit set in mask, A first.
QStringList driveEntries(std::uint32_t mask, const std::function<QString(char)>& mountPoint);

// The bit of the logical-drive mask that an entry's first character names ('A' bit 0).
std::uint32_t driveBitForEntry(const QString& entry);

// saved when it is a valid position in a list of count entries, else 0.
int indexOrFirst(int saved, int count);
