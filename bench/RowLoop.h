#pragma once

// What every row does with the event loop and the log: runs it for a while, runs it until the
// board's bytes are all taken in, and checks the lines shown against the lines sent.

#include <QtGlobal>

class BenchTarget;
class BusyClock;
class ByteSource;

// The application, which is a BusyClock in a row's process.
BusyClock& app();

// Runs the event loop for `ms` milliseconds; no other timer of the bench's runs meanwhile.
void runEventsFor(qint64 ms);

// Runs the event loop until the board has stopped and the target took in everything (the queue
// empty for 200 ms and no line open), at the latest 15 s after the board stopped; looks every
// 50 ms.
void runUntilDrained(BenchTarget& target, const ByteSource& source);

// Counts the bytes of the lines from `firstLine` on (each with its LF) into *shown and sets
// *sameText when they are the lines a Feeder of `lineLength` sends.
void countShown(BenchTarget& target, int firstLine, int lineLength, bool coloured, qint64* shown,
                bool* sameText);
