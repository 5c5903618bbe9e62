#include "drives.h"

#include "environment.h"
#include "mountinfo.h"
#include "natural_order.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace platform {

namespace {

constexpr int firstMediaLetter = 'D' - 'A';
constexpr int mediaLetterCount = 'Z' - 'D' + 1;

// The mount points that have a letter; index 0 is D.
QStringList& mediaLetters() {
    static QStringList table;
    return table;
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

} // namespace

std::uint32_t GetLogicalDrives() {
    QFile file(environment().mountinfoPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray mountinfo = file.readAll();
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

QString driveMountPoint(char letter) {
    if (letter == 'C')
        return QStringLiteral("/");
    return mediaLetters().value(letter - 'D');
}

void resetDriveTable() {
    mediaLetters().clear();
}

} // namespace platform
