#pragma once

// The quiet table: one line per quiet row, the medians of its runs against the targets.

#include "QuietRow.h"
#include "Table.h"

#include <QList>

struct QuietTableRow {
    QuietPlan plan;
    QList<QuietResult> runs; // the runs that ended with a result
    int failed = 0;          // the runs that did not
};

// Prints the table's heading (what is measured, how often and how long, and where X rows run) and
// its titles.
Table quietTable(int runs, double seconds, const QString& xDisplay);
// `tickingFloorCpu`: the bare ticking window's CPU per second on the row's display in the same
// sitting (0 when not measured), which a sleeping window's CPU is held against.
void printQuietRow(const Table& table, const QuietTableRow& row, double tickingFloorCpu);
// One run alone, as a child run by hand shows it.
void showQuietRow(const QuietPlan& plan, const QuietResult& result);
// The median of a row's CPU per second.
double medianCpu(const QuietTableRow& row);
