/*
 * Swaps a temporary folder in as the process-wide config home and gives tests raw access to the
 * settings file below it. The old value is saved at construction and put back at destruction, so
 * objects that overlap must be destroyed in reverse order. Paths are worked out afresh on each
 * call and need not exist.
 */
#include "SettingsFolder.h"

#include "FixtureFailure.h"
#include "environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

SettingsFolder::SettingsFolder() : previousConfigHome_(platform::environment().configHome) {
    if (!dir_.isValid())
        fixtureFailed("cannot create a temporary folder");
    platform::environment().configHome = dir_.path();
}

SettingsFolder::~SettingsFolder() {
    platform::environment().configHome = previousConfigHome_;
    // A folder left read-only by a test would keep its files from being removed.
    chmod(QFile::encodeName(folderPath()).constData(), 0700);
}

QString SettingsFolder::configHome() const {
    return dir_.path();
}

QString SettingsFolder::folderPath() const {
    return dir_.path() + QStringLiteral("/Vantiro");
}

QString SettingsFolder::filePath() const {
    // For a program at /build/test_window the file is <config home>/Vantiro/test_window.ini.
    return folderPath() + QLatin1Char('/') +
           QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
           QStringLiteral(".ini");
}

void SettingsFolder::writeFile(const QByteArray& bytes) const {
    QDir().mkpath(folderPath());
    QFile file(filePath());
    // A failed open is silent: after blockFolder() nothing is written.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray SettingsFolder::readFile() const {
    QFile file(filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool SettingsFolder::fileExists() const {
    return QFileInfo::exists(filePath());
}

void SettingsFolder::blockFolder() const {
    // Call this before the folder exists, since a directory cannot be opened for writing and the
    // failure goes unreported.
    QFile file(folderPath());
    if (file.open(QIODevice::WriteOnly))
        file.write("not a folder\n");
}

void SettingsFolder::setFolderMode(int mode) const {
    chmod(QFile::encodeName(folderPath()).constData(), mode_t(mode));
}

void SettingsFolder::setFileMode(int mode) const {
    chmod(QFile::encodeName(filePath()).constData(), mode_t(mode));
}
