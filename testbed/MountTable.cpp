/*
 * Keeps a list of mounts and writes it out as mountinfo text in a temporary folder. Changes to the
 * list end in rewrite(), which numbers the lines by list position and passes the text to
 * writeRaw(). useAsEnvironment() makes the platform code read this file, and the destructor undoes
 * that. writeRaw() and removeFile() leave the list alone, so the next mount or unmount brings the
 * listed mounts back.
 */
#include "MountTable.h"

#include "FixtureFailure.h"
#include "drives.h"
#include "environment.h"

#include <QFile>
#include <QSaveFile>

namespace {

// The kernel's own escaping of mount points: space, tab, newline and backslash in octal.
QByteArray escaped(const QString& mountPoint) {
    QByteArray out;
    for (char c : QFile::encodeName(mountPoint)) {
        // A space is 32, octal 40, padded to three digits: "/media/MY DISK" becomes
        // "/media/MY\040DISK". Unescaped, it would split the field in two.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\')
            out += '\\' + QByteArray::number(int(c), 8).rightJustified(3, '0');
        else
            out += c;
    }
    return out;
}

QString options(const QString& fsType) {
    if (fsType == QStringLiteral("vfat"))
        return QStringLiteral("rw,uid=1000,gid=1000,fmask=0022,dmask=0022,codepage=437,"
                              "iocharset=ascii,shortname=mixed,showexec,utf8,errors=remount-ro");
    return QStringLiteral("rw");
}

} // namespace

// "/" has to come first, because line() treats index 0 as the root of the tree.
MountTable::MountTable(System system) : mounts_{{"/", "ext4", "/dev/nvme0n1p2"}} {
    if (system == System::Desktop)
        mounts_ += QList<Mount>{{"/sys", "sysfs", "sysfs"},
                                {"/proc", "proc", "proc"},
                                {"/dev", "devtmpfs", "udev"},
                                {"/dev/pts", "devpts", "devpts"},
                                {"/run", "tmpfs", "tmpfs"},
                                {"/boot/efi", "vfat", "/dev/nvme0n1p1"},
                                {"/home", "ext4", "/dev/nvme0n1p3"},
                                {"/run/user/1000", "tmpfs", "tmpfs"},
                                {"/run/user/1000/gvfs", "fuse.gvfsd-fuse", "gvfsd-fuse"}};
    if (!dir_.isValid())
        fixtureFailed("cannot create a temporary folder");
    rewrite();
}

MountTable::~MountTable() {
    if (!installed_)
        return;
    // The temporary folder is deleted only after this body, so the environment stops naming the
    // file before it goes.
    platform::environment().mountinfoPath = savedPath_;
    platform::resetDriveTable();
}

QString MountTable::path() const {
    return dir_.filePath(QStringLiteral("mountinfo"));
}

void MountTable::mount(const QString& mountPoint, const QString& fsType, const QString& source) {
    mounts_.append({mountPoint, fsType, source});
    rewrite();
}

void MountTable::mountAll(const QList<Mount>& mounts) {
    mounts_ += mounts;
    rewrite();
}

void MountTable::unmount(const QString& mountPoint) {
    // Searched from the end because the latest mount at a point covers the earlier ones.
    for (qsizetype i = mounts_.size() - 1; i >= 0; --i) {
        if (mounts_[i].mountPoint == mountPoint) {
            mounts_.removeAt(i);
            rewrite();
            return;
        }
    }
    fixtureFailed("nothing mounted at " + mountPoint.toStdString());
}

void MountTable::writeRaw(const QByteArray& text) {
    QSaveFile file(path());
    // QSaveFile replaces the file only on commit, so a reader sees the old table or the new one,
    // never half of it.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        fixtureFailed("cannot write " + path().toStdString());
}

void MountTable::removeFile() {
    if (!QFile::remove(path()))
        fixtureFailed("cannot remove " + path().toStdString());
}

void MountTable::useAsEnvironment() {
    platform::Environment& env = platform::environment();
    // Saved on the first call only; a second call would otherwise save this table's own path as
    // the one to put back.
    if (!installed_) {
        savedPath_ = env.mountinfoPath;
        installed_ = true;
    }
    env.mountinfoPath = path();
    platform::resetDriveTable();
}

QByteArray MountTable::line(int index, const Mount& mount) const {
    // Mount ids, parents and device numbers as a desktop shows them; "/" is the parent of all.
    const int id = 22 + index;
    // For "/boot/efi", at index 6 on a desktop, the line starts "28 22 0:26 / /boot/efi" and
    // carries shared:7. Numbers follow the position, so unmounting one entry renumbers those after
    // it.
    const int parent = index == 0 ? 1 : 22;
    return QByteArray::number(id) + ' ' + QByteArray::number(parent) +
           " 0:" + QByteArray::number(20 + index) + " / " + escaped(mount.mountPoint) +
           " rw,nosuid,nodev,relatime shared:" + QByteArray::number(index + 1) + " - " +
           mount.fsType.toUtf8() + ' ' + mount.source.toUtf8() + ' ' +
           options(mount.fsType).toUtf8() + '\n';
}

void MountTable::rewrite() {
    QByteArray text;
    for (int i = 0; i < mounts_.size(); ++i)
        text += line(i, mounts_[i]);
    writeRaw(text);
}
