#pragma once

// The text of an INI file as the profile-string calls see it, without touching any file: finding
// one key's value and setting it with the smallest edit. Names match without regard to case, only
// the first section of a name counts and the first key of a name in it wins; lines that are
// neither a section header nor a key (comments, stray text) are kept but never match.
//
// The text is handled as bytes so that every line the edit does not touch survives byte for byte,
// whatever its encoding; names and values are read as UTF-8. Lines may end in LF, CRLF or CR.

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform::ini {

// The value of [section] key in text: trimmed, and without the quotes when it is wrapped in the
// same quote character (' or ") at both ends. Nothing when the section or the key is missing.
std::optional<QString> findValue(const QByteArray& text, const QString& section,
                                 const QString& key);

// text with [section] key set to value, written as key=value. An existing key keeps its line and
// the spelling of its name; a missing key goes after the last key of its section (directly after
// the header when it has none); a missing section goes to the end of the text after a blank line.
// New lines end like the text's first line (LF when it has no line end); all other bytes stay.
QByteArray withValue(const QByteArray& text, const QString& section, const QString& key,
                     const QString& value);

} // namespace platform::ini
