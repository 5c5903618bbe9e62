#pragma once

// The reading section as it prints: a paragraph of figures per reading row (Reading.h).

#include "Reading.h"

// `result` is null when the row's child failed.
void printReading(const ReadingPlan& plan, const ReadingResult* result);
