#pragma once

// Profile strings: reading and writing one key of one section of an INI file, with the semantics
// of the classic profile-string calls (names match without regard to case, the first section and
// key win, a write keeps every other line) and an atomic write.

#include <QString>

namespace platform {

// The value of [section] key in the file at path (trimmed, and without the quotes when wrapped in
// the same quote character at both ends), or defaultValue when the file, the section or the key is
// missing or the file cannot be read. Never throws.
QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, const QString& path);

// Sets [section] key=value in the file at path, creating the key, the section and the file as
// needed, keeping every other line, and replacing the file atomically (flushed to disk before it
// takes the old one's place). Throws platform::Error "Cannot write the settings file <path>", with
// the reason as detail, when the file or its folder is read-only by its permission bits or by the
// system, when an existing file cannot be read, and when a name or the value holds a line break (or
// the section a ']', the key an '='); the old file then stays as it was and no other file is left.
void WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path);

// The user's config root: environment().configHome, else an absolute $XDG_CONFIG_HOME, else
// ~/.config.
QString configHome();

} // namespace platform
