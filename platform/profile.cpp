#include "profile.h"

#include "environment.h"
#include "error.h"
#include "file_io.h"
#include "ini_text.h"

#include <QDir>

#include <cerrno>
#include <cstring>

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

} // namespace

QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, const QString& path) {
    const FileContent content = readWholeFile(path);
    if (!content.bytes)
        return defaultValue;
    return ini::findValue(*content.bytes, section, key).value_or(defaultValue);
}

void WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path) {
    if (!storable(section, key, value))
        throw cannotWrite(path, QStringLiteral("The entry %1 / %2 holds a character the file "
                                               "cannot store (a line break, ']' or '=').")
                                    .arg(section, key));
    const FileContent content = readWholeFile(path);
    const bool missing = content.error == ENOENT || content.error == ENOTDIR;
    // Rewriting from nothing a file that exists but cannot be read would lose its other lines.
    if (!content.bytes && !missing)
        throw cannotWrite(path, QString::fromLocal8Bit(std::strerror(content.error)));
    const QByteArray old = content.bytes.value_or(QByteArray());
    const QString failure = replaceFileAtomically(path, ini::withValue(old, section, key, value));
    if (!failure.isEmpty())
        throw cannotWrite(path, failure);
}

QString configHome() {
    if (!environment().configHome.isEmpty())
        return environment().configHome;
    // A relative XDG_CONFIG_HOME is to be ignored, as the XDG base-directory rules say.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace platform
