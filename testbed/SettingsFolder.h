#pragma once

// A throw-away config home for one test: while it lives, platform::environment().configHome
// points at a fresh temporary folder, so SettingsFile and the window read and write settings
// there and never in the user's own config.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class SettingsFolder {
public:
    // Points the config home at a new empty temporary folder.
    SettingsFolder();
    // Gives back the previous config home and removes the folder, read-only parts included.
    ~SettingsFolder();
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    // The temporary config home.
    QString configHome() const;
    // <config home>/Vantiro, where the settings file lives.
    QString folderPath() const;
    // The settings file that SettingsFile binds to in this test program.
    QString filePath() const;

    // Writes the settings file with exactly these bytes, creating its folder.
    void writeFile(const QByteArray& bytes) const;
    // The settings file's bytes; empty when it is missing.
    QByteArray readFile() const;
    bool fileExists() const;
    // Puts a plain file where the settings folder should be, so that it cannot be created.
    void blockFolder() const;
    // Sets the permission bits of the folder or the file, e.g. 0555 or 0444.
    void setFolderMode(int mode) const;
    void setFileMode(int mode) const;

private:
    QTemporaryDir dir_;
    QString previousConfigHome_;
};
