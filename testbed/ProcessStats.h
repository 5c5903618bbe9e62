#pragma once

// What a process measures of itself: CPU time of the calling thread and of the whole process, and
// resident memory.

#include <QtGlobal>

// CPU seconds the calling thread has used.
double threadCpuSeconds();
// CPU seconds the whole process has used.
double processCpuSeconds();
// Resident memory of the process in bytes.
qint64 residentBytes();
// Hands freed heap memory back to the system, so resident memory counts what is in use.
void trimHeap();
