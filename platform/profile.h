#pragma once

// Profile strings: reading and writing one key of one section of an INI file, with the semantics
// of the classic profile-string calls (names match without regard to case, the first section and
// key win, a write keeps every other line) and an atomic write.

#include <QString>

namespace platform {

// The value of [section] key in the file at path, or defaultValue when the file, the section or
// the key is missing. Never throws.
QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, const QString& path);

// Sets [section] key = value in the file at path, creating the key, the section and the file as
// needed, and replacing the file atomically. Throws platform::Error naming the file when it cannot
// be written; the old file then stays as it was.
void WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path);

// The user's config root: environment().configHome, else $XDG_CONFIG_HOME, else ~/.config.
QString configHome();

} // namespace platform
