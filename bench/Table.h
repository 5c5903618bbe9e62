#pragma once

// The benchmark's printed table.

#include "Row.h"

#include <QList>

struct TableRow {
    RowPlan plan;
    RowResult result;
    bool ran = false;
};

// The machine the figures were taken on: cores, CPU model, Qt version, kernel.
void printMachine();
void printHeader();
void printRow(const TableRow& row);
// CPU of the reference over the window's, for the rows run with both, then the listening cost.
void printComparison(const QList<TableRow>& rows);
// CPU with an assistive technology listening over without, for the rows run listening.
void printListeningCost(const QList<TableRow>& rows);
