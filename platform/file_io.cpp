#include "file_io.h"

#include "eintr.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString reasonFor(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

bool hasWriteBits(const struct stat& status) {
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// What stands at a path that should hold a regular file, in the user's words.
QString kindOf(const struct stat& status) {
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

QString notRegular(const struct stat& status) {
    return QStringLiteral("It is %1, not a regular file. Remove it or move it away; Vantiro then "
                          "writes a new one.")
        .arg(kindOf(status));
}

QString tooLarge(qint64 size) {
    return QStringLiteral("It is %1 bytes long, more than a settings file can be (%2 bytes). "
                          "Remove it or move it away; Vantiro then writes a new one.")
        .arg(size)
        .arg(kMaxFileSize);
}

// The reason for a failed call on `where`, with what the user can do about the usual ones.
QString failureAt(const QString& where, int error) {
    switch (error) {
    case EROFS:
        return QStringLiteral("%1 is on a read-only file system. Set XDG_CONFIG_HOME to a "
                              "writable folder, or make that file system writable.")
            .arg(where);
    case EACCES:
    case EPERM:
        return QStringLiteral("%1: %2. Give your user write access to it (chmod u+w).")
            .arg(where, reasonFor(error));
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("%1: %2. Make room on that disk.").arg(where, reasonFor(error));
    default:
        return QStringLiteral("%1: %2").arg(where, reasonFor(error));
    }
}

// The link's target when path is a symbolic link, so the rename replaces the file and not the
// link; path itself otherwise (also for a dangling link, which the rename then replaces).
QString resolvedTarget(const QString& path) {
    struct stat status;
    if (lstat(native(path).constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (!realpath(native(path).constData(), resolved))
        return path;
    return QFile::decodeName(resolved);
}

QString folderRefusal(const QString& folder) {
    struct stat status;
    if (stat(native(folder).constData(), &status) != 0)
        return failureAt(folder, errno);
    if (!S_ISDIR(status.st_mode))
        return failureAt(folder, ENOTDIR);
    if (!hasWriteBits(status) || access(native(folder).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("The folder %1 is read-only. Give your user write access to it "
                              "(chmod u+w %1).")
            .arg(folder);
    return {};
}

// Empty when the file may be replaced; keptMode then holds an existing file's permission bits.
QString fileRefusal(const QString& target, std::optional<mode_t>& keptMode) {
    struct stat status;
    if (stat(native(target).constData(), &status) != 0)
        return errno == ENOENT ? QString() : failureAt(target, errno);
    if (!S_ISREG(status.st_mode))
        return notRegular(status);
    if (!hasWriteBits(status) || access(native(target).constData(), W_OK) != 0)
        return QStringLiteral("The file is read-only. Give your user write access to it "
                              "(chmod u+w %1).")
            .arg(target);
    keptMode = status.st_mode & 0777;
    return {};
}

// ".<name>.<pid>.": the start of the temporary files that process `pid` writes beside target.
QString temporaryPrefix(const QFileInfo& target, qint64 pid) {
    return QStringLiteral(".%1.%2.").arg(target.fileName()).arg(pid);
}

bool processIsGone(qint64 pid) {
    return pid > 0 && pid <= INT_MAX && kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Removes what a writer killed during its save left behind. A live writer's file (its process
// still runs) is never touched, and nothing but regular files of that name pattern goes.
void removeDeadWritersFiles(const QFileInfo& target) {
    const QString start = QLatin1Char('.') + target.fileName() + QLatin1Char('.');
    const QDir folder(target.path());
    const QStringList names =
        folder.entryList({start + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QStringList parts = name.mid(start.size()).split(QLatin1Char('.'));
        bool isNumber = false;
        const qint64 pid = parts.size() == 2 ? parts.first().toLongLong(&isNumber) : 0;
        struct stat status;
        const QByteArray path = native(folder.filePath(name));
        if (isNumber && processIsGone(pid) && lstat(path.constData(), &status) == 0 &&
            S_ISREG(status.st_mode))
            unlink(path.constData());
    }
}

// A new file beside target, named after it and this process; the umask applies to its mode as to
// any new file.
int createTemporary(const QString& target, QString& temporaryPath) {
    const QFileInfo info(target);
    const QString prefix = info.path() + QLatin1Char('/') + temporaryPrefix(info, getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = prefix + QString::number(QRandomGenerator::global()->generate(), 36);
        const int fd = retryOnEintr([&] {
            return open(native(temporaryPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                        0666);
        });
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = retryOnEintr(
            [&] { return write(fd, bytes.constData() + done, size_t(bytes.size() - done)); });
        if (written < 0)
            return false;
        done += written;
    }
    return true;
}

// Writes, flushes and closes the temporary file; the errno of the first failure, else 0.
int fillTemporary(int fd, const QByteArray& bytes, std::optional<mode_t> mode) {
    const bool ok = (!mode || fchmod(fd, *mode) == 0) && writeAll(fd, bytes) && fsync(fd) == 0;
    const int error = errno;
    if (close(fd) != 0 && ok)
        return errno;
    return ok ? 0 : error;
}

// The rename is durable only once the folder's own entry list reaches the disk.
void syncFolder(const QString& folder) {
    const int fd = open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

FileContent failed(int error, const QString& reason) {
    return {std::nullopt, error, reason};
}

// Reads what fd holds, up to one byte past kMaxFileSize so that a file that grew is noticed.
FileContent readOpenFile(int fd) {
    QByteArray bytes;
    char buffer[4096];
    ssize_t count;
    while ((count = retryOnEintr([&] { return read(fd, buffer, sizeof buffer); })) > 0) {
        bytes.append(buffer, count);
        if (bytes.size() > kMaxFileSize)
            return failed(0, tooLarge(bytes.size()));
    }
    if (count < 0)
        return failed(errno, reasonFor(errno));
    return {bytes, 0, QString()};
}

} // namespace

bool FileContent::missing() const {
    return error == ENOENT || error == ENOTDIR;
}

FileContent readWholeFile(const QString& path) {
    // Non-blocking, so a named pipe or a device at the path cannot hold the program up.
    const int fd = retryOnEintr([&] {
        return open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    });
    if (fd < 0)
        return failed(errno, reasonFor(errno));
    struct stat status;
    FileContent content;
    if (fstat(fd, &status) != 0)
        content = failed(errno, reasonFor(errno));
    else if (!S_ISREG(status.st_mode))
        content = failed(0, notRegular(status));
    else if (status.st_size > kMaxFileSize)
        content = failed(0, tooLarge(status.st_size));
    else
        content = readOpenFile(fd);
    close(fd);
    return content;
}

QString replaceFileAtomically(const QString& path, const QByteArray& bytes) {
    const QString target = resolvedTarget(path);
    const QString folder = QFileInfo(target).path();
    std::optional<mode_t> keptMode;
    QString refusal = folderRefusal(folder);
    if (refusal.isEmpty())
        refusal = fileRefusal(target, keptMode);
    if (!refusal.isEmpty())
        return refusal;

    removeDeadWritersFiles(QFileInfo(target));
    QString temporaryPath;
    const int fd = createTemporary(target, temporaryPath);
    if (fd < 0)
        return failureAt(folder, errno);
    int error = fillTemporary(fd, bytes, keptMode);
    if (error == 0 && rename(native(temporaryPath).constData(), native(target).constData()) != 0)
        error = errno;
    if (error != 0) {
        unlink(native(temporaryPath).constData());
        return failureAt(target, error);
    }
    syncFolder(folder);
    return {};
}

QString makeFolders(const QString& path) {
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QString made;
    for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        made += QLatin1Char('/') + part;
        if (mkdir(native(made).constData(), 0777) == 0)
            continue;
        if (errno != EEXIST)
            return QStringLiteral("The folder %1 cannot be created. %2")
                .arg(absolute, failureAt(made, errno));
        struct stat status;
        if (stat(native(made).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return QStringLiteral("The folder %1 cannot be created: %2 is in the way. Remove it "
                                  "or move it away.")
                .arg(absolute, made);
    }
    return {};
}

} // namespace platform
