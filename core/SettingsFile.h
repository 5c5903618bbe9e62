#pragma once

// The program's settings file: <config home>/Vantiro/<executable name without extension>.ini,
// an INI file the user can read and edit. Open one where it is needed, make the reads or writes,
// and let it go: nothing is cached, every call reads or writes the file itself.

#include <QString>

class SettingsFile {
public:
    // Binds to the settings file and creates its folder with any missing parents. When the folder
    // cannot be created the object still works: reads give their defaults, writes raise.
    SettingsFile();

    // The full path of the settings file.
    QString path() const;

    // The integer value of [section] key. A value longer than two characters that starts with
    // "0x" or "0X" is hexadecimal, any other is decimal with an optional sign; text that is not an
    // integer, a value outside the signed 32-bit range and a missing file, section or key give
    // defaultValue.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;

    // Writes value as decimal text at once, creating the file and the section as needed. Throws
    // platform::Error naming the file when it cannot be written; the file is then unchanged.
    void WriteInteger(const QString& section, const QString& key, int value);

private:
    QString path_;
};
