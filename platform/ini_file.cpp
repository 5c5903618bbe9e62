#include "ini_file.h"

#include "error.h"
#include "file_io.h"
#include "ini_text.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

namespace platform {

namespace {

Error cannotWrite(const QString& path, const QString& reason) {
    return Error(QStringLiteral("Cannot write the settings file %1").arg(path), reason);
}

// A line break would split the entry into lines of their own; a ']' would end the section header
// early and an '=' would end the key name early, so the entry could never be found again.
bool storable(const QString& section, const QString& key, const QString& value) {
    const auto hasLineBreak = [](const QString& text) {
        return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    };
    return !hasLineBreak(section) && !hasLineBreak(key) && !hasLineBreak(value) &&
           !section.contains(QLatin1Char(']')) && !key.contains(QLatin1Char('=')) &&
           !key.trimmed().isEmpty();
}

int digitValue(QChar c, int base) {
    const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
    return digit < base ? digit : -1;
}

// ASCII digits only, in full: Qt's own conversions also skip whitespace and a second "0x".
std::optional<int> parseInteger(const QString& text) {
    const bool hex = text.size() > 2 && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const int base = hex ? 16 : 10;
    int position = hex ? 2 : 0;
    const bool negative = !hex && text.startsWith(QLatin1Char('-'));
    if (!hex && (negative || text.startsWith(QLatin1Char('+'))))
        ++position;
    if (position == text.size())
        return std::nullopt;
    const qint64 limit = qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    qint64 magnitude = 0;
    for (; position < text.size(); ++position) {
        const int digit = digitValue(text.at(position), base);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    return int(negative ? -magnitude : magnitude);
}

} // namespace

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const FileContent content = readWholeFile(path_);
    if (!content.bytes)
        return defaultValue;
    return ini::findValue(*content.bytes, section, key).value_or(defaultValue);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    return parseInteger(readString(section, key, QString())).value_or(defaultValue);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) const {
    if (!storable(section, key, value))
        throw cannotWrite(path_, QStringLiteral("The entry %1 / %2 holds a character the file "
                                                "cannot store (a line break, ']' or '=').")
                                     .arg(section, key));
    const FileContent content = readWholeFile(path_);
    const bool missing = content.error == ENOENT || content.error == ENOTDIR;
    // Rewriting from nothing a file that exists but cannot be read would lose its other lines.
    if (!content.bytes && !missing)
        throw cannotWrite(path_, QString::fromLocal8Bit(std::strerror(content.error)));
    const QByteArray old = content.bytes.value_or(QByteArray());
    const QString failure = replaceFileAtomically(path_, ini::withValue(old, section, key, value));
    if (!failure.isEmpty())
        throw cannotWrite(path_, failure);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) const {
    writeString(section, key, QString::number(value));
}

} // namespace platform
