#pragma once

// An INI file read and written one key at a time, as profile strings are: section and key names
// match without regard to case, the first section and key win, whitespace around names and values
// is trimmed and a value wrapped in one kind of quote loses the quotes, a missing file, section or
// key reads as the default, and a write keeps every other line. Nothing is cached: every call
// reads or writes the file itself. Writes are atomic (a temporary file in the same folder, flushed
// to disk, renamed over the old one).

#include <QString>

namespace platform {

class IniFile {
public:
    explicit IniFile(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    // Throws platform::Error "Cannot read the settings file <path>", with the reason and what to do
    // as detail, when something stands at the path that cannot be read: not a regular file (a
    // named pipe, a device), a file larger than platform::kMaxFileSize, no permission. A missing
    // file passes. Reads never block and never take more than that size in any case.
    void check() const;

    // The value of [section] key, or defaultValue when the file, the section or the key is
    // missing or the file cannot be read. Never throws.
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;

    // The value of [section] key as an integer. A value longer than two characters that starts
    // with "0x" or "0X" is hexadecimal, any other is decimal with an optional sign; text that is
    // not an integer, a value outside the signed 32-bit range and a missing file, section or key
    // give defaultValue. Never throws.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;

    // Sets [section] key=value, creating the key, the section, the file and its folder as needed.
    // Throws platform::Error "Cannot write the settings file <path>", with the reason and what to
    // do as detail, when the file or its folder is read-only by its permission bits or by the
    // system, when the folder cannot be made, when an existing file cannot be read (see check),
    // and when a name or the value would not read back as written (see storable); the old file
    // then stays as it was and no other file is left.
    void writeString(const QString& section, const QString& key, const QString& value) const;

    // writeString with the value's decimal text.
    void writeInteger(const QString& section, const QString& key, int value) const;

    // Whether [section] key=value reads back as written: no line break anywhere; names that do
    // not start with '[' and hold no ']'; a key that is not empty, holds no '=' and does not start
    // with a comment character (';' or '#').
    static bool storable(const QString& section, const QString& key, const QString& value);

private:
    QString path_;
};

} // namespace platform
