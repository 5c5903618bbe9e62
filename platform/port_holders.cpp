/*
 * Finds the processes that hold a device open by walking the numeric folders of procRoot and
 * comparing the target of each link under fd with the device's path. portHolders() gathers the
 * accepted spellings of that path once, then holdsFile() tests one process at a time through
 * linkTarget(). A folder or link that cannot be read counts as no match.
 */
#include "port_holders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <limits.h>
#include <unistd.h>

namespace platform {

namespace {

QString linkTarget(const QString& link) {
    char target[PATH_MAX];
    const QByteArray name = QFile::encodeName(link);
    const ssize_t length = ::readlink(name.constData(), target, sizeof target);
    if (length <= 0)
        return {};
    // readlink() adds no terminating zero, so the length it returned bounds the text.
    return QFile::decodeName(QByteArray(target, int(length)));
}

bool holdsFile(const QString& fdFolder, const QStringList& targets) {
    // Without QDir::System, links that lead to device nodes would be left out.
    const QStringList fds =
        QDir(fdFolder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(fds.begin(), fds.end(), [&](const QString& fd) {
        return targets.contains(linkTarget(fdFolder + QLatin1Char('/') + fd));
    });
}

// Rejects names such as "self", whose link would list the calling process a second time.
bool isPid(const QString& name) {
    bool number = false;
    name.toInt(&number);
    return number;
}

} // namespace

QString processName(const QString& procRoot, const QString& pid) {
    QFile comm(procRoot + QLatin1Char('/') + pid + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

QList<PortHolder> portHolders(const QString& devicePath, const QString& procRoot) {
    QStringList targets{devicePath};
    const QString resolved = QFileInfo(devicePath).canonicalFilePath();
    // An empty entry would match any link that linkTarget() failed to read.
    if (!resolved.isEmpty() && resolved != devicePath)
        targets << resolved;

    QList<PortHolder> holders;
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (!isPid(entry) ||
            !holdsFile(procRoot + QLatin1Char('/') + entry + QStringLiteral("/fd"), targets))
            continue;
        const int pid = entry.toInt();
        holders.append({pid, processName(procRoot, entry), pid == int(::getpid())});
    }
    // entryList() sorts by name, which puts 10 before 9.
    std::sort(holders.begin(), holders.end(),
              [](const PortHolder& a, const PortHolder& b) { return a.pid < b.pid; });
    return holders;
}

} // namespace platform
