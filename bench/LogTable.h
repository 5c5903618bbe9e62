#pragma once

// The log table: one line per log row, then the reference's CPU over ours and what a listening
// assistive technology costs.

#include "Row.h"
#include "Table.h"

#include <QList>

struct TableRow {
    RowPlan plan;
    RowResult result;
    bool ran = false;
};

// The machine the figures were taken on: cores, CPU model, Qt version, kernel.
void printMachine();
// Prints the log table's heading and titles.
Table logTable();
void printLogRow(const Table& table, const TableRow& row);
// CPU of the reference over the window's, for the rows run with both, then the listening cost.
void printComparison(const Table& table, const QList<TableRow>& rows);
// CPU with an assistive technology listening over without, for the rows run listening.
void printListeningCost(const Table& table, const QList<TableRow>& rows);
// One row alone, as a child run by hand shows it.
void showLogRow(const RowPlan& plan, const RowResult& result);
