#pragma once

// The bench's reading section: find and arrival times over a long log, measured on the log view
// in this process. Prints its own lines.

#include <QtGlobal>

// Fills a log view with `lines` received lines of 80 bytes (plain, or `coloured` trace lines) and
// prints: the log's memory per logged byte, the time to switch arrival times on and off and to
// switch View > Raw and Hex, how long select all + copy holds the window as the lines show and
// in View > Hex, and for find the time to the next
// match anywhere in the log, the time to the full count, the longest slice of search work, the
// longest wait of the event loop meanwhile, and find's memory beside the log's. Then, for plain
// lines, the same finds over as many lines of accented and Cyrillic letters, and the two full
// counts with case off side by side. Must run in a process with a QApplication.
void runReading(qint64 lines, bool coloured);

// Fills a log view with `lines` received lines of 14 bytes on the wire (12 of text, CR+LF), each a
// millisecond after the one before, and prints the log's memory per logged byte.
void runShortLinesMemory(qint64 lines);
