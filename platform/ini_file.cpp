#include "ini_file.h"

#include "error.h"
#include "file_io.h"
#include "ini_text.h"

#include <QFileInfo>

#include <limits>
#include <optional>

namespace platform {

namespace {

Error cannotWrite(const QString& path, const QString& reason) {
    return Error(QStringLiteral("Cannot write the settings file %1").arg(path), reason);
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

// A line break would split the entry into lines of their own; a '[' or ']' in a name would read
// as a section header or end one early, an '=' would end the key name early, and a key starting
// with a comment character would read as a comment, so the entry could never be found again.
bool IniFile::storable(const QString& section, const QString& key, const QString& value) {
    const auto hasLineBreak = [](const QString& text) {
        return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    };
    const auto nameOk = [&](const QString& name) {
        return !hasLineBreak(name) && !name.trimmed().startsWith(QLatin1Char('[')) &&
               !name.contains(QLatin1Char(']'));
    };
    const QString trimmedKey = key.trimmed();
    return nameOk(section) && nameOk(key) && !hasLineBreak(value) && !trimmedKey.isEmpty() &&
           !key.contains(QLatin1Char('=')) && !trimmedKey.startsWith(QLatin1Char(';')) &&
           !trimmedKey.startsWith(QLatin1Char('#'));
}

void IniFile::check() const {
    const FileContent content = readWholeFile(path_);
    if (!content.bytes && !content.missing())
        throw Error(QStringLiteral("Cannot read the settings file %1").arg(path_), content.reason);
}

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
        throw cannotWrite(path_, QStringLiteral("The entry %1 / %2 would not read back as written "
                                                "(a line break, '[', ']', '=' or a leading ';' or "
                                                "'#').")
                                     .arg(section, key));
    // A folder that could not be made before is tried again, and its failure tells the reason.
    const QString folder = QFileInfo(path_).path();
    if (!QFileInfo(folder).isDir()) {
        const QString failure = makeFolders(folder);
        if (!failure.isEmpty())
            throw cannotWrite(path_, failure);
    }
    const FileContent content = readWholeFile(path_);
    // Rewriting from nothing a file that exists but cannot be read would lose its other lines.
    if (!content.bytes && !content.missing())
        throw cannotWrite(path_, content.reason);
    const QByteArray old = content.bytes.value_or(QByteArray());
    const QString failure = replaceFileAtomically(path_, ini::withValue(old, section, key, value));
    if (!failure.isEmpty())
        throw cannotWrite(path_, failure);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) const {
    writeString(section, key, QString::number(value));
}

} // namespace platform
