#pragma once

// The status bar's note of a copy of the log that takes a while (LogCopy.h): how far it has got,
// and why it stopped when something cancelled it. A note of a cancelled copy goes after a few
// seconds; a finished copy takes its note away.

#include "LogCopy.h"

#include <QString>

class StatusBarView;

// The note while a copy is `percent` done, and once it ended as `end` (empty when it was copied).
QString copyProgressNote(int percent);
QString copyEndNote(LogCopy::End end);

// Shows the notes of `copy` in `bar` while both live.
void showCopyNotes(const LogCopy* copy, StatusBarView* bar);
