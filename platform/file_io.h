#pragma once

// Whole-file reading and an atomic, durable replacement of a small file, judged by the
// permission bits as well as by the calls' results: root passes every access() check and a
// rename replaces a read-only file whenever its folder is writable, so neither alone tells
// whether the user meant the file to be written.

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

struct FileContent {
    std::optional<QByteArray> bytes; // nothing when the file could not be read
    int error = 0;                   // errno of the failed call, 0 when read
};

// The whole content of the file at path. A missing file gives ENOENT (or ENOTDIR when a file
// stands where a folder of the path should be).
FileContent readWholeFile(const QString& path);

// Replaces the file at path (the file a symbolic link points to, for a link) with bytes: written
// to a temporary file in the same folder, flushed to disk, then renamed over it, so the file is
// always either the old or the new content. An existing file keeps its permission bits; a new one
// gets 0666 less the umask. Returns an empty text on success, else the reason for the user; on
// failure the old file and the folder are as they were.
QString replaceFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace platform
