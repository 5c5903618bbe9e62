#pragma once

// What a process measures of itself: CPU time of the calling thread and of the whole process,
// resident memory, and how often it woke.

#include <QtGlobal>

// CPU seconds the calling thread has used.
double threadCpuSeconds();
// CPU seconds the whole process has used.
double processCpuSeconds();
// How often the process was switched off a CPU, voluntarily (it slept until something woke it)
// or not, all its threads together, those that have ended too: its wake-ups.
qint64 processContextSwitches();
// The same for the calling thread alone.
qint64 threadContextSwitches();
// Resident memory of the process in bytes.
qint64 residentBytes();
// Hands freed heap memory back to the system, so resident memory counts what is in use.
void trimHeap();
