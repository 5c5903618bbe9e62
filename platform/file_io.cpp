#include "file_io.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

template <typename Call> auto retryOnInterrupt(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return result;
}

QString reasonFor(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

bool hasWriteBits(const struct stat& status) {
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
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
        return QStringLiteral("%1: %2").arg(folder, reasonFor(errno));
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("%1: %2").arg(folder, reasonFor(ENOTDIR));
    if (!hasWriteBits(status) || access(native(folder).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("The folder %1 is read-only.").arg(folder);
    return {};
}

// Empty when the file may be replaced; keptMode then holds an existing file's permission bits.
QString fileRefusal(const QString& target, std::optional<mode_t>& keptMode) {
    struct stat status;
    if (stat(native(target).constData(), &status) != 0)
        return errno == ENOENT ? QString() : reasonFor(errno);
    if (!S_ISREG(status.st_mode))
        return S_ISDIR(status.st_mode) ? reasonFor(EISDIR) : QStringLiteral("Not a regular file.");
    if (!hasWriteBits(status) || access(native(target).constData(), W_OK) != 0)
        return QStringLiteral("The file is read-only.");
    keptMode = status.st_mode & 0777;
    return {};
}

// A new file beside target, named after it; the umask applies to its mode as to any new file.
int createTemporary(const QString& target, QString& temporaryPath) {
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate(), 36);
        temporaryPath =
            info.path() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') + suffix;
        const int fd = retryOnInterrupt([&] {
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
        const ssize_t written = retryOnInterrupt(
            [&] { return write(fd, bytes.constData() + done, size_t(bytes.size() - done)); });
        if (written < 0)
            return false;
        done += written;
    }
    return true;
}

// Writes, flushes and closes the temporary file; the reason on failure.
QString fillTemporary(int fd, const QByteArray& bytes, std::optional<mode_t> mode) {
    const bool ok = (!mode || fchmod(fd, *mode) == 0) && writeAll(fd, bytes) && fsync(fd) == 0;
    const int error = errno;
    if (close(fd) != 0 && ok)
        return reasonFor(errno);
    return ok ? QString() : reasonFor(error);
}

// The rename is durable only once the folder's own entry list reaches the disk.
void syncFolder(const QString& folder) {
    const int fd = open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

} // namespace

FileContent readWholeFile(const QString& path) {
    const int fd =
        retryOnInterrupt([&] { return open(native(path).constData(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0)
        return {std::nullopt, errno};
    QByteArray bytes;
    char buffer[4096];
    ssize_t count;
    while ((count = retryOnInterrupt([&] { return read(fd, buffer, sizeof buffer); })) > 0)
        bytes.append(buffer, count);
    const int error = errno;
    close(fd);
    if (count < 0)
        return {std::nullopt, error};
    return {bytes, 0};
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

    QString temporaryPath;
    const int fd = createTemporary(target, temporaryPath);
    if (fd < 0)
        return reasonFor(errno);
    QString failure = fillTemporary(fd, bytes, keptMode);
    if (failure.isEmpty() &&
        rename(native(temporaryPath).constData(), native(target).constData()) != 0)
        failure = reasonFor(errno);
    if (!failure.isEmpty()) {
        unlink(native(temporaryPath).constData());
        return failure;
    }
    syncFolder(folder);
    return {};
}

} // namespace platform
