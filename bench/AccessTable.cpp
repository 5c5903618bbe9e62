/*
 * Lays out and prints the table of accessible-text timings. One function builds the heading and
 * columns, another turns a plan and its result into a row, and the last prints both for a single
 * run. The cells of a row follow the order of the columns, so a change to one list needs the same
 * change to the other.
 */
#include "AccessTable.h"

namespace {
constexpr double kTargetMs = 50; // the first questions, and the switches while it listens
} // namespace

Table accessTable() {
    return Table(
        QStringLiteral(
            "accessible text: a log of received lines (80 bytes), a listener appearing once they "
            "are in; its first character count, caret and line at the caret (ms); then, worst of "
            "%1 asks: the count and 4 KiB at the start, the middle and the end (ms); Time Stamps "
            "on and off, View > Raw, Hex and neither while it listens: the longest answer (ms); "
            "text: every answer was the log's")
            .arg(kAccessAsks),
        {{"lines", 9, true},
         {"text", 22, true},
         {"first", 6},
         {"caret", 6},
         {"line", 6},
         {"count", 7},
         {"start", 7},
         {"middle", 7},
         {"end", 7},
         {"stamps", 7},
         {"off", 6},
         {"raw", 6},
         {"hex", 6},
         {"neither", 7},
         {"text", 5}},
        QStringLiteral("target"));
}

void printAccessRow(const Table& table, const AccessPlan& plan, const AccessResult* r) {
    const QList<Cell> what{QString::number(plan.lines),
                           plan.ascii ? "ASCII" : "Cyrillic and accented"};
    // Null is tested first, so the result is read only when there is one; either way the row keeps
    // its two plan cells and shows a note in place of the figures.
    if (!r || !r->listening)
        return table.row(what, r ? QStringLiteral("  (run failed: no listener in this build)")
                                 : QStringLiteral("  (run failed)"));
    // The slowest of the three decides: 12, 3 and 51 ms miss the 50 ms target.
    const double worstFirst = qMax(r->firstCountMs, qMax(r->firstCaretMs, r->firstLineMs));
    const double worstSwitch =
        qMax(qMax(r->stampsOnMs, r->stampsOffMs), qMax(r->rawMs, qMax(r->hexMs, r->styledMs)));
    // QString::arg replaces every %1 at once, so one argument fills both limits. The count and
    // range figures are shown but held to no target.
    table.row(what + QList<Cell>{fixed(r->firstCountMs, 1), fixed(r->firstCaretMs, 1),
                                 fixed(r->firstLineMs, 1), fixed(r->countMs, 3),
                                 fixed(r->startMs, 3), fixed(r->middleMs, 3), fixed(r->endMs, 3),
                                 fixed(r->stampsOnMs, 1), fixed(r->stampsOffMs, 1),
                                 fixed(r->rawMs, 1), fixed(r->hexMs, 1), fixed(r->styledMs, 1),
                                 r->sameText ? "right" : "WRONG"},
              QStringLiteral("first <= %1 ms %2, switches <= %1 ms %3")
                  .arg(kTargetMs)
                  .arg(met(worstFirst <= kTargetMs))
                  .arg(met(worstSwitch <= kTargetMs)));
}

void showAccessRow(const AccessPlan& plan, const AccessResult& result) {
    printAccessRow(accessTable(), plan, &result);
}
