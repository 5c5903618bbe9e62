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

    // The value of [section] key, or defaultValue when the file, the section or the key is
    // missing or the file cannot be read. Never throws.
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;

    // The value of [section] key as an integer. A value longer than two characters that starts
    // with "0x" or "0X" is hexadecimal, any other is decimal with an optional sign; text that is
    // not an integer, a value outside the signed 32-bit range and a missing file, section or key
    // give defaultValue. Never throws.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;

    // Sets [section] key=value, creating the key, the section and the file as needed. Throws
    // platform::Error "Cannot write the settings file <path>", with the reason as detail, when the
    // file or its folder is read-only by its permission bits or by the system, when an existing
    // file cannot be read, and when a name or the value holds a line break (or the section a ']',
    // the key an '='); the old file then stays as it was and no other file is left.
    void writeString(const QString& section, const QString& key, const QString& value) const;

    // writeString with the value's decimal text.
    void writeInteger(const QString& section, const QString& key, int value) const;

private:
    QString path_;
};

} // namespace platform
