#pragma once

// The accessible text's table: one row per kind of text (AccessRow.h).

#include "AccessRow.h"
#include "Table.h"

Table accessTable();
// `result` is null when the row's child failed.
void printAccessRow(const Table& table, const AccessPlan& plan, const AccessResult* result);
// One row alone, as a child run by hand shows it.
void showAccessRow(const AccessPlan& plan, const AccessResult& result);
