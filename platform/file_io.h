#pragma once

// Whole-file reading and an atomic, durable replacement of a small file, judged by the
// permission bits as well as by the calls' results: root passes every access() check and a
// rename replaces a read-only file whenever its folder is writable, so neither alone tells
// whether the user meant the file to be written.

#include <QByteArray>
#include <QString>

#include <QtGlobal>

#include <optional>

namespace platform {

// The largest file readWholeFile takes: far beyond any settings file, and small enough that a path
// that leads somewhere unexpected cannot fill the memory.
constexpr qint64 kMaxFileSize = 1024 * 1024;

struct FileContent {
    std::optional<QByteArray> bytes; // nothing when the file could not be read
    int error = 0;                   // errno of the failed call; 0 when read or refused
    QString reason;                  // why it could not be read, for the user; empty when read
    // Whether there is no file at all (ENOENT, or ENOTDIR when a file stands where a folder of the
    // path should be), as opposed to one that cannot be read.
    bool missing() const;
};

// The whole content of the file at path. Only a regular file of at most kMaxFileSize bytes is
// read; anything else (a named pipe, a device, a folder, a larger file) is refused with a reason,
// and opening it never blocks.
FileContent readWholeFile(const QString& path);

// Replaces the file at path (the file a symbolic link points to, for a link) with bytes: written
// to a temporary file in the same folder, flushed to disk, then renamed over it, so the file is
// always either the old or the new content. An existing file keeps its permission bits; a new one
// gets 0666 less the umask. Temporary files that writers which have since died left beside it
// (".<name>.<pid>.<random>") are removed first; those of a live writer are never touched.
// Returns an empty text on success, else the reason and what to do about it, for the user; on
// failure the old file and the folder are as they were.
QString replaceFileAtomically(const QString& path, const QByteArray& bytes);

// Creates the folder at path with any missing parents, as mkdir -p does. Returns an empty text
// when the folder exists afterwards, else the reason, naming the folder that could not be made.
QString makeFolders(const QString& path);

} // namespace platform
