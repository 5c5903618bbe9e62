#include "SettingsFile.h"

#include "profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <limits>
#include <optional>

namespace {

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

QString settingsPath() {
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                         QLatin1String(".ini");
    return platform::configHome() + QLatin1String("/Vantiro/") + name;
}

} // namespace

SettingsFile::SettingsFile() : path_(settingsPath()) {
    QDir().mkpath(QFileInfo(path_).path());
}

QString SettingsFile::path() const {
    return path_;
}

int SettingsFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    return parseInteger(platform::GetPrivateProfileString(section, key, QString(), path_))
        .value_or(defaultValue);
}

void SettingsFile::WriteInteger(const QString& section, const QString& key, int value) {
    platform::WritePrivateProfileString(section, key, QString::number(value), path_);
}
