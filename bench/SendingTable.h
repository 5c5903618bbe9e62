#pragma once

// The sending table: each sending row (SendingRow.h) against its targets.

#include "SendingRow.h"

#include <QString>

// Runs every row, each in a child of `program`, and prints the table.
void runSendTable(const QString& program, double seconds);
// One row alone, as a child run by hand shows it.
void showSendRow(const SendPlan& plan, const SendResult& result);
