#pragma once

// An assistive technology listening to the process, as far as the log's costs go: the platform's
// accessibility switched on, as a screen reader's bridge does when one starts, every text event
// read the way the AT-SPI bridge reads it to send it over the bus (the inserted or removed text
// turned to UTF-8), and for each insertion what Orca asks of a terminal once told: the line at
// the insertion's start and end, and the caret and its line.

#include <QtGlobal>

class QObject;

// Starts listening; false when this build cannot switch the platform's accessibility on (it
// needs Qt's private headers, qt6-base-private-dev).
bool startListening();
// Switches the started listener off and on again, as a screen reader quitting and starting does.
void setListening(bool on);
// What a screen reader asks of `log` when it starts, or the log gets the focus: the character
// count, the caret and the line at it.
void readAsAScreenReaderStarting(QObject* log);
// Bytes of text the listener has read so far.
qint64 listenedBytes();
