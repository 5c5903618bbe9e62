#pragma once

// Reading a mount table only when it has changed. The kernel's own table (/proc/<pid>/mountinfo)
// flags every mount and unmount of its namespace with POLLPRI on an open descriptor, so asking
// costs one poll() with a zero time-out, and an event loop can sleep on that descriptor until the
// next change (signal()). A plain file standing in for it (a test's fixture) is read again when
// its folder's inotify watch tells of the file written and closed, renamed into place or removed,
// when the file at the path is another one (a swap by rename), or when its size, modification time
// or change time moved. Meant for one thread, the program's user-interface thread.

#include "change_signal.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace platform {

class MountWatch {
public:
    enum class Look {
        Unchanged,  // text() still stands; nothing was read
        Changed,    // the table was read; text() is the new table
        Unreadable, // the table cannot be opened or read; text() is empty
    };

    MountWatch() = default;
    ~MountWatch();
    MountWatch(const MountWatch&) = delete;
    MountWatch& operator=(const MountWatch&) = delete;

    // Looks, without blocking, whether the mount table at `path` may differ from text(), and reads
    // it whole when it may. The first call, a call with another path than the last, and every call
    // after Unreadable try to open the table afresh (one open() each, so an unreadable table costs
    // little and is never retried in a loop). Only regular files are read; anything else is
    // Unreadable.
    Look look(const QString& path);

    // The table as last read; empty before the first read and after Unreadable.
    const QByteArray& text() const { return text_; }

    // Closes the table and empties text(), so the next look() reads afresh.
    void forget();

    // What the kernel makes ready when the table at the last look()'s path changes: the table's
    // own descriptor (POLLPRI) for the kernel's table, its folder's inotify descriptor (readable)
    // for a plain file, nothing when neither can be had (inotify refused, no folder).
    ChangeSignal signal() const;
    // An event loop has waited on signal(). A poll() of the kernel's table takes its flag, so the
    // next look() reads the table whatever the kernel says then; the folder's events are taken,
    // so its descriptor is quiet again.
    void signalled();

private:
    void setPath(const QString& path);
    Look reopen();
    Look reread();
    bool kernelFlagsChange() const;
    void watchFolder();
    bool takeFolderEvents();
    void close();

    QString path_;
    QByteArray encodedPath_; // path_ as the file system names it, asked for every tick
    int fd_ = -1;
    bool kernelTable_ = false; // POLLPRI tells the changes; the file's times never move
    struct stat readStamp_ {}; // the open file's status just before text_ was read
    QByteArray text_;
    bool flagged_ = false; // an event loop may have taken the kernel's flag: read again
    int folderFd_ = -1;    // inotify on a plain file's folder, kept while the path stays
    QByteArray fileName_;  // the plain file's name in that folder, as its events name it
};

} // namespace platform
