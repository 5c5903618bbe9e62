#pragma once

// The rules of the watch drive list: one entry per drive present, in letter order, each knowing
// the drive bit it stands for.

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

struct DriveEntry {
    QString text;      // "D Drive (/media/ann/MBED)"
    std::uint32_t bit; // its bit of the logical-drive mask ('A' bit 0)
};

// One entry for every bit set in mask, A first; mountPoint gives a letter's mount point (empty
// leaves the parentheses out).
QList<DriveEntry> driveEntries(std::uint32_t mask, const std::function<QString(char)>& mountPoint);

// saved when it is a valid position in a list of count entries, else 0.
int indexOrFirst(int saved, int count);
