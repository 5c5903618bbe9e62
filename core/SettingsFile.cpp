#include "SettingsFile.h"

#include "environment.h"
#include "file_io.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Setting");

struct KeyNames {
    QString written;
    QString read;
};

// The speed has always been written as "Rate" and read back as "rate"; names match without regard
// to case, so both name one entry.
KeyNames namesOf(SettingsFile::Key key) {
    switch (key) {
    case SettingsFile::Key::LineControl:
        return {QStringLiteral("LineControl"), QStringLiteral("LineControl")};
    case SettingsFile::Key::Color:
        return {QStringLiteral("Color"), QStringLiteral("Color")};
    case SettingsFile::Key::Rate:
        return {QStringLiteral("Rate"), QStringLiteral("rate")};
    case SettingsFile::Key::Drive:
        return {QStringLiteral("Drive"), QStringLiteral("Drive")};
    }
    Q_UNREACHABLE();
}

QString settingsPath() {
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                         QLatin1String(".ini");
    return platform::configHome() + QLatin1String("/Vantiro/") + name;
}

} // namespace

SettingsFile::SettingsFile() : file_(settingsPath()) {
    // A failure shows at the first write, which tries again and names the reason.
    platform::makeFolders(QFileInfo(file_.path()).path());
}

QString SettingsFile::path() const {
    return file_.path();
}

void SettingsFile::check() const {
    file_.check();
}

int SettingsFile::read(Key key) const {
    return file_.readInteger(kSection, namesOf(key).read, 0);
}

void SettingsFile::write(Key key, int value) const {
    file_.writeInteger(kSection, namesOf(key).written, value);
}
