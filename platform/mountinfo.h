#pragma once

// Reading the kernel's mount table (/proc/<pid>/mountinfo): one mount a line, the mount point its
// fifth field, with space, tab, newline and backslash written as octal escapes (\040 and so on).

#include <QByteArray>
#include <QByteArrayView>

namespace platform {

// The mount point field of one mountinfo line, still escaped, or an empty view for a line with
// fewer than five fields.
QByteArrayView mountPointField(QByteArrayView line);

// `field` with every backslash and three octal digits replaced by the byte they stand for; any
// other backslash is kept as it is.
QByteArray decodeMountinfoEscapes(QByteArrayView field);

// Calls visit(field) for the escaped mount point field of every line of `mountinfo`, in order.
template <typename Visit> void forEachMountPoint(QByteArrayView mountinfo, Visit visit) {
    while (!mountinfo.isEmpty()) {
        qsizetype end = mountinfo.indexOf('\n');
        if (end < 0)
            end = mountinfo.size();
        const QByteArrayView field = mountPointField(mountinfo.first(end));
        if (!field.isEmpty())
            visit(field);
        mountinfo = mountinfo.sliced(end < mountinfo.size() ? end + 1 : end);
    }
}

} // namespace platform
