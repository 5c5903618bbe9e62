#pragma once

// Each row runs in a child process of its own, so that its memory and CPU figures start from
// nothing: on the offscreen platform, or on an X display, the one DISPLAY names or, when none is
// set, an Xvfb of the child's own started through xvfb-run.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether children can run on an X display; *how says which (for the table's heading) or why
// not.
bool xDisplayAvailable(QString* how);

// Runs `program` with `arguments` on the offscreen platform or (onX) an X display, its errors
// going to ours. Returns its standard output, or sets *ok false when it did not end within
// `limitMs` (it is killed then) or could not be started.
QByteArray runChild(const QString& program, const QStringList& arguments, bool onX, int limitMs,
                    bool* ok);
