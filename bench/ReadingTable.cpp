/*
 * Turns the figures of one reading row into a paragraph of text, with targets written into the
 * lines. Small helpers format one kind of figure each, and printReading picks the paragraph by the
 * plan's kind and hands the lines to a Table. The plan must be the one the result came from, since
 * its kind decides which fields were measured. A missed target prints just like a met one, so the
 * comparison is left to the reader.
 */
#include "ReadingTable.h"

#include "Table.h"

namespace {

// Leaves out backMs and backAwayMs, which stay 0 for time stamps and text sizes: those have two
// states, not three.
QString switches(const char* what, const SwitchFigures& f) {
    return QString::asprintf("  %s: %.1f / %.1f ms at the end, %.1f / %.1f ms scrolled to the "
                             "middle (target 50 ms)",
                             what, f.onMs, f.offMs, f.onAwayMs, f.offAwayMs);
}

// Here onMs is Raw, offMs is Hex and backMs is the styled text again.
QString modes(const SwitchFigures& f) {
    return QString::asprintf("  View > Raw / Hex / neither: %.1f / %.1f / %.1f ms at the end, %.1f "
                             "/ %.1f / %.1f ms scrolled to the middle (target 50 ms)",
                             f.onMs, f.offMs, f.backMs, f.onAwayMs, f.offAwayMs, f.backAwayMs);
}

// The target applies to the hold alone; a clipboard time just over 60000 ms means the wait ran
// into its limit.
QString copy(const char* name, const CopyFigures& f) {
    return QString::asprintf("  select all + copy, %s: window held at most %.1f ms (target 100 "
                             "ms), on the clipboard after %.0f ms, %lld characters",
                             name, f.heldMs, f.ms, qlonglong(f.characters));
}

void printFind(const Table& table, const char* text, bool matchCase, const FindFigures& f) {
    // A negative nextMs marks a find that only counted, so its rightLine, still false, must not be
    // reported as a wrong line.
    const QString next =
        f.nextMs < 0 ? QStringLiteral("-")
                     : QString::asprintf("%.0f ms%s", f.nextMs, f.rightLine ? "" : " (WRONG LINE)");
    table.line(QString::asprintf("  find \"%s\", case %s: next match %s, count %.0f ms (%lld), "
                                 "longest slice %.1f ms, longest wait of a posted event %.1f ms",
                                 text, matchCase ? "on" : "off", qPrintable(next), f.countMs,
                                 qlonglong(f.count), f.sliceMs, f.waitMs));
    table.line(QString::asprintf("    find's memory: %lld bytes, %.4f %% of the log's text",
                                 qlonglong(f.memoryBytes), f.memoryShare));
}

// From 14 px this reads "text 14 px, 16 px and back"; the 2 has to match the step measureTextSizes
// takes.
void printSizes(const Table& table, const ReadingFigures& f) {
    const QString what =
        QStringLiteral("text %1 px, %2 px and back").arg(f.pixels).arg(f.pixels + 2);
    table.line(switches(qPrintable(what), f.sizes));
}

} // namespace

void printReading(const ReadingPlan& plan, const ReadingResult* r) {
    const Table table(QString(), {});
    const bool coloured = plan.kind == QLatin1String("coloured");
    if (plan.kind == QLatin1String("short")) {
        // Tested before the first use of r in either branch, as a failed run has no figures.
        if (!r)
            return table.line(
                QStringLiteral("\na log of %1 short lines: (run failed)").arg(plan.lines));
        table.line(QStringLiteral("\na log of %1 received lines of 14 bytes (12 of text, CR+LF):")
                       .arg(plan.lines));
        // At 14 bytes a line, the target allows 16.8 bytes of memory per line.
        table.line(QString::asprintf("  log memory: %.3f bytes per logged byte, arrival times "
                                     "included (target 1.2)",
                                     r->memoryPerByte));
        return;
    }
    if (!r)
        return table.line(QStringLiteral("\nreading a log of %1 %2lines: (run failed)")
                              .arg(plan.lines)
                              .arg(coloured ? "coloured " : ""));
    // The inserted word brings its own trailing space, so plain lines get no double space.
    table.line(QStringLiteral("\nreading a log of %1 received %2lines of 80 bytes:")
                   .arg(plan.lines)
                   .arg(coloured ? "coloured trace " : ""));
    table.line(QString::asprintf("  log memory: %.3f bytes per logged byte, arrival times included "
                                 "(target 1.2)",
                                 r->memoryPerByte));
    table.line(switches("time stamps on/off", r->stamps));
    table.line(modes(r->modes));
    printSizes(table, r->ascii);
    table.line(copy("as it shows", r->copy));
    table.line(copy("View > Hex", r->hexCopy));
    // The result carries neither pattern nor case setting, so these pairs must stay in step with
    // the finds in runReadingRow.
    printFind(table, kExactNeedle, true, r->ascii.exact);
    printFind(table, kFoldedNeedle, false, r->ascii.folded);
    printFind(table, kCommonPattern, false, r->ascii.common);
    // A coloured run ends before the accented log is filled, which leaves r->accented at its
    // defaults.
    if (coloured)
        return;
    table.line(QStringLiteral("  the same over %1 lines of accented and Cyrillic letters, two "
                              "bytes each:")
                   .arg(plan.lines));
    printSizes(table, r->accented);
    printFind(table, kAccentedExactNeedle, true, r->accented.exact);
    printFind(table, kAccentedFoldedNeedle, false, r->accented.folded);
    printFind(table, kAccentedCommonPattern, false, r->accented.common);
    // For example, 300 ms against 150 ms just meets the target.
    table.line(QString::asprintf("  full count with case off: %.0f ms over accented and Cyrillic "
                                 "text, %.0f ms over ASCII (target at most twice)",
                                 r->accented.folded.countMs, r->ascii.folded.countMs));
}
