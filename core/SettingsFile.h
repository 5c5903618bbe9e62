#pragma once

// The program's settings file: <config home>/Vantiro/<executable name without extension>.ini, an
// INI file the user can read and edit, with one section "Setting" and the four choices the user
// makes. Open one where it is needed, make the reads or writes, and let it go: nothing is cached,
// every call reads or writes the file itself.

#include "ini_file.h"

#include <QString>

class SettingsFile {
public:
    // The user's choices kept in the file.
    enum class Key {
        LineControl, // 0 LF, 1 CR, 2 CR+LF
        Color,       // 0 Black, 1 Darc, 2 Whilte
        Rate,        // index of the speed list's selection, -1 for none
        Drive,       // index of the watch drive list's selection, -1 for none
    };

    // Binds to the settings file and creates its folder with any missing parents. When the folder
    // cannot be created the object still works: reads give 0, writes raise.
    SettingsFile();

    // The full path of the settings file.
    QString path() const;

    // Throws platform::Error naming the file when something that cannot be read stands at its path
    // (a named pipe, a device, a file far too large for settings); reads then give 0. See
    // platform::IniFile::check.
    void check() const;

    // The saved value of `key`; 0 when the file, the section or the key is missing or the value
    // is not an integer (see platform::IniFile::readInteger).
    int read(Key key) const;

    // Saves `value` for `key` at once, creating the file and the section as needed. Throws
    // platform::Error naming the file when it cannot be written; the file is then unchanged.
    void write(Key key, int value) const;

private:
    platform::IniFile file_;
};
