#pragma once

// A mountinfo file in a temporary folder, written the way the kernel writes /proc/self/mountinfo:
// a desktop's system mounts ("/", /proc, /sys, /dev, /run, /boot/efi, /home, a user's gvfs), or
// "/" alone, plus the mounts a test adds. Every change rewrites the file at once, so a test can
// mount and unmount between two ticks of the presence watch.
//
//     MountTable mounts;
//     mounts.useAsEnvironment(); // environment().mountinfoPath points here, no letters handed out
//     mounts.mount("/media/ann/MBED");
//     ... tick ...
//     mounts.unmount("/media/ann/MBED");

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class MountTable {
public:
    // The mounts the table starts with: the desktop's system mounts, or "/" alone.
    enum class System { Desktop, RootOnly };
    struct Mount {
        QString mountPoint;
        QString fsType = QStringLiteral("vfat");
        QString source = QStringLiteral("/dev/sdb");
    };

    explicit MountTable(System system = System::Desktop);
    // Puts back the mountinfo path that useAsEnvironment() replaced.
    ~MountTable();

    MountTable(const MountTable&) = delete;
    MountTable& operator=(const MountTable&) = delete;

    QString path() const;

    // Adds a mount at `mountPoint` (plain text: spaces and the like are escaped as the kernel
    // does).
    void mount(const QString& mountPoint, const QString& fsType = QStringLiteral("vfat"),
               const QString& source = QStringLiteral("/dev/sdb"));
    // Adds all of `mounts` and writes the table once (a busy machine's hundreds of them).
    void mountAll(const QList<Mount>& mounts);
    // Takes the last mount at `mountPoint` away.
    void unmount(const QString& mountPoint);
    // Replaces the file's whole text; later mount() or unmount() calls write the table again.
    void writeRaw(const QByteArray& text);
    // Deletes the file, so reading the table fails.
    void removeFile();

    // Points environment().mountinfoPath at this file and forgets every drive letter.
    void useAsEnvironment();

private:
    void rewrite();
    QByteArray line(int index, const Mount& mount) const;

    QTemporaryDir dir_;
    QList<Mount> mounts_;
    bool installed_ = false;
    QString savedPath_;
};
