#include "drives.h"

#include "drives_internal.h"
#include "environment.h"
#include "mount_watch.h"
#include "mountinfo.h"
#include "natural_order.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace platform {

namespace {

constexpr int firstMediaLetter = 'D' - 'A';
constexpr int mediaLetterCount = 'Z' - 'D' + 1;

struct DriveTable {
    QStringList mediaLetters; // the mount points that have a letter; index 0 is D
    MountWatch watch;
    std::uint32_t mask = 0; // as of the table the watch last read
    int scans = 0;
};

DriveTable& driveTable() {
    static DriveTable table;
    return table;
}

QStringList& mediaLetters() {
    return driveTable().mediaLetters;
}

bool startsBelow(QByteArrayView path, QByteArrayView folder) {
    return path.size() > folder.size() && path.startsWith(folder) && path[folder.size()] == '/';
}

// Escapes stand only for space, tab, newline and backslash, so the prefixes can be matched on the
// raw field.
bool isRemovableMount(QByteArrayView field) {
    return startsBelow(field, "/media") || startsBelow(field, "/run/media") || field == "/mnt" ||
           startsBelow(field, "/mnt");
}

// Gives letters to the mount points not seen before, in natural order among themselves.
void learn(const QStringList& mounted) {
    QStringList& table = mediaLetters();
    QStringList fresh;
    for (const QString& mountPoint : mounted) {
        if (!table.contains(mountPoint) && !fresh.contains(mountPoint))
            fresh.append(mountPoint);
    }
    std::sort(fresh.begin(), fresh.end(), naturalLess);
    for (const QString& mountPoint : fresh) {
        if (table.size() >= mediaLetterCount)
            break;
        table.append(mountPoint);
    }
}

// The mask of one mount table's text; gives letters to its new mount points.
std::uint32_t scan(QByteArrayView mountinfo) {
    bool rootMounted = false;
    QStringList mounted;
    forEachMountPoint(mountinfo, [&](QByteArrayView field) {
        if (field == "/")
            rootMounted = true;
        else if (isRemovableMount(field))
            mounted.append(QFile::decodeName(decodeMountinfoEscapes(field)));
    });
    learn(mounted);

    std::uint32_t mask = rootMounted ? 1u << ('C' - 'A') : 0u;
    for (const QString& mountPoint : mounted) {
        const qsizetype index = mediaLetters().indexOf(mountPoint);
        if (index >= 0)
            mask |= 1u << (firstMediaLetter + index);
    }
    return mask;
}

} // namespace

std::uint32_t GetLogicalDrives() {
    DriveTable& table = driveTable();
    switch (table.watch.look(environment().mountinfoPath)) {
    case MountWatch::Look::Unreadable:
        return 0;
    case MountWatch::Look::Changed:
        table.mask = scan(table.watch.text());
        ++table.scans;
        break;
    case MountWatch::Look::Unchanged:
        break;
    }
    return table.mask;
}

ChangeSignal logicalDrivesSignal() {
    return driveTable().watch.signal();
}

void logicalDrivesSignalled() {
    driveTable().watch.signalled();
}

QString driveMountPoint(char letter) {
    if (letter == 'C')
        return QStringLiteral("/");
    return mediaLetters().value(letter - 'D');
}

void resetDriveTable() {
    mediaLetters().clear();
    // The cached mask was made with the letters just forgotten.
    driveTable().watch.forget();
}

int mountTableScans() {
    return driveTable().scans;
}

} // namespace platform
