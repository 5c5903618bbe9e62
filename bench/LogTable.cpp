/*
 * Turns benchmark results into printed text: a line about the machine, a table line per run, and
 * two summaries under the table. logTable() supplies the Table that the other printers write
 * through, and printLogRow() fills its columns from a row's plan and result. printComparison()
 * pairs finished rows with the matching reference rows, then hands the same list to
 * printListeningCost(). showLogRow() takes a single result along the same path. Nothing is kept
 * between calls, so what is printed depends on the arguments alone.
 */
#include "LogTable.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Takes the first "model name" line, so a machine with many cores still gives one name. A system
// without this file, or a file without such a line, gives "unknown" rather than an error.
QString cpuModel() {
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (!info.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    // MultilineOption lets ^ and $ match at each line's ends; without it the pattern could match
    // only at the start of the whole text.
    const QRegularExpression model(QStringLiteral("^model name\\s*:\\s*(.*)$"),
                                   QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = model.match(QString::fromLatin1(info.readAll()));
    return match.hasMatch() ? match.captured(1).trimmed() : QStringLiteral("unknown");
}

// Shortens round numbers by stripping trailing zeros: 25000000 leaves 25 with exponent 6 and
// prints "25e6". 2500000 strips only five zeros, so it stays "2500000". Zero never enters the loop
// and prints "0".
QString count(qint64 n) {
    int exponent = 0;
    qint64 rest = n;
    while (rest >= 10 && rest % 10 == 0) {
        rest /= 10;
        ++exponent;
    }
    return exponent >= 6 ? QStringLiteral("%1e%2").arg(rest).arg(exponent) : QString::number(n);
}

// "+at" marks a row run with an assistive technology listening ("+at-" with the focus away from
// the log), "+col" one whose board prints coloured trace lines.
QString viewOf(const RowPlan& plan) {
    // The marks add up in a fixed order, so a coloured row listened to with the focus away ends in
    // "+at-+col". The "-" needs listening: focus alone changes nothing here.
    return plan.view + (plan.listening ? QStringLiteral("+at") : QString()) +
           (plan.listening && !plan.logFocused ? QStringLiteral("-") : QString()) +
           (plan.coloured ? QStringLiteral("+col") : QString());
}

// A rate of 0 stands for no limit, not for silence.
QString rateOf(qint64 rate) {
    return rate == 0 ? QStringLiteral("max") : QString::number(rate);
}

} // namespace

void printMachine() {
    std::printf("machine: %d cores, %s; Qt %s; %s %s\n", QThread::idealThreadCount(),
                qPrintable(cpuModel()), qVersion(), qPrintable(QSysInfo::kernelType()),
                qPrintable(QSysInfo::kernelVersion()));
}

// The order of these titles must match the cells in printLogRow(): four from the plan, then eleven
// from the result.
Table logTable() {
    return Table(
        QStringLiteral(
            "log: rate asked and got in B/s; sent and shown in bytes (same: the text matches); CPU "
            "s per s of data (UI thread); longest busy stretch of the UI thread; resident memory "
            "per logged byte (rows with at least 10 MB logged); re-wrap: narrowing the view and "
            "repainting, at the end and scrolled to the middle (away); idle: CPU s per s with the "
            "board silent"),
        {{"view", 9, true},
         {"lines", 6},
         {"line", 5},
         {"rate", 8},
         {"got", 8},
         {"sent", 11},
         {"shown", 11},
         {"same", 4},
         {"cpu/s", 7},
         {"tick ms", 8},
         {"mem B/B", 7},
         {"fill s", 7},
         {"rewrap ms", 9},
         {"away ms", 8},
         {"idle/s", 8}});
}

void printLogRow(const Table& table, const TableRow& row) {
    const RowPlan& s = row.plan;
    const QList<Cell> plan{viewOf(s), count(s.prefill), QString::number(s.line), rateOf(s.rate)};
    // A failed run keeps its plan cells so the reader can tell which one it was; its result is
    // never read.
    if (!row.ran)
        return table.row(plan, QStringLiteral("  (run failed)"));
    const RowResult& r = row.result;
    // Prefilled lines count as 80 bytes each, whatever the plan's line length. 100000 of them give
    // 8000000 bytes, so 2000000 more must be shown before the memory figure replaces the dash.
    const qint64 logged = s.prefill * 80 + r.shown;
    const QString memory = logged >= 10000000 ? fixed(r.memoryPerByte, 2) : QStringLiteral("-");
    const QString rewrap =
        fixed(r.rewrapMs, 1) + (r.lastShownAfterRewrap ? QString() : QStringLiteral("!"));
    // The floor of 0.001 s keeps a run with no measured data time from dividing by zero. "same"
    // needs equal byte counts as well as matching text.
    table.row(plan + QList<Cell>{fixed(double(r.sent) / qMax(0.001, r.dataSeconds), 0),
                                 QString::number(r.sent), QString::number(r.shown),
                                 yesNo(r.sameText && r.sent == r.shown), fixed(r.cpuPerSecond, 4),
                                 fixed(r.longestTickMs, 1), memory, fixed(r.fillSeconds, 2), rewrap,
                                 fixed(r.rewrapAwayMs, 1), fixed(r.idleCpuPerSecond, 4)});
}

void showLogRow(const RowPlan& plan, const RowResult& result) {
    // The row is marked as run because a result is at hand; with the default of false it would
    // print as failed.
    const QList<TableRow> rows{TableRow{plan, result, true}};
    const Table table = logTable();
    printLogRow(table, rows.first());
    printListeningCost(table, rows);
}

void printComparison(const Table& table, const QList<TableRow>& rows) {
    table.line(QStringLiteral("\nCPU per second of data, reference over ours (same log size, "
                              "line, rate):"));
    // Each row of ours is compared with every matching reference row, so two runs of each print
    // four lines. Rows whose view contains "plain" are references themselves and are skipped here.
    for (const TableRow& ours : rows) {
        const QString& view = ours.plan.view;
        if (view.contains(QLatin1String("plain")) || !ours.ran)
            continue;
        const QString reference =
            view == QLatin1String("window") ? QStringLiteral("plain") : QStringLiteral("viewplain");
        for (const TableRow& other : rows) {
            const RowPlan& p = other.plan;
            // The ratio means something only for equal work, hence the field by field match. It is
            // reference over ours: 0.05 against 0.01 prints 5.0x, and the 1e-6 floor keeps a zero
            // CPU figure of ours from dividing by zero.
            if (p.view == reference && other.ran && p.prefill == ours.plan.prefill &&
                p.line == ours.plan.line && p.rate == ours.plan.rate &&
                p.listening == ours.plan.listening && p.coloured == ours.plan.coloured)
                table.line(QString::asprintf(
                    "  %s vs %s, lines %s, line %d, rate %s%s: %.1fx", qPrintable(view),
                    qPrintable(reference), qPrintable(count(p.prefill)), p.line,
                    qPrintable(rateOf(p.rate)), p.coloured ? ", coloured" : "",
                    other.result.cpuPerSecond / qMax(1e-6, ours.result.cpuPerSecond)));
        }
    }
    table.line(QStringLiteral("(re-wrap marked ! when the view was not at the end afterwards)"));
    printListeningCost(table, rows);
}

namespace {

// Labels both the single runs and their median, so the two can be matched by eye. The view is
// printed without "+at", since the heading above already says it.
QString listenedRow(const RowPlan& plan) {
    return QString::asprintf(
        "%s, lines %s, line %d, rate %s%s", qPrintable(plan.view), qPrintable(count(plan.prefill)),
        plan.line, qPrintable(rateOf(plan.rate)), plan.logFocused ? "" : ", focus elsewhere");
}

} // namespace

// Prints a line per listening run while grouping the costs by kind, then a median per group. The
// groups point at plans inside `rows`, which is only read here, so the pointers hold until the
// function returns.
void printListeningCost(const Table& table, const QList<TableRow>& rows) {
    bool header = false;
    // The costs of each kind of row, in the order first run, for their median.
    QList<std::pair<const RowPlan*, std::vector<double>>> kinds;
    for (const TableRow& row : rows) {
        const RowPlan& plan = row.plan;
        if (!plan.listening || !row.ran)
            continue;
        // Printed at the first row that qualifies, so a table without listening rows gets no empty
        // section.
        if (!header)
            table.line(QStringLiteral("\nCPU per second of data with an assistive technology "
                                      "listening, over without, in half-second turns within the "
                                      "run (target: at most +10%):"));
        header = true;
        // The cost is a fraction, shown as a signed percentage: 0.034 prints +3.4%, and a negative
        // value means listening came out cheaper.
        table.line(QString::asprintf("  %s: %+.1f%%", qPrintable(listenedRow(plan)),
                                     row.result.listeningCost * 100));
        const auto same = [&](const auto& kind) {
            const RowPlan& p = *kind.first;
            return p.view == plan.view && p.prefill == plan.prefill && p.line == plan.line &&
                   p.rate == plan.rate && p.coloured == plan.coloured &&
                   p.logFocused == plan.logFocused;
        };
        // A linear search in a list, not a map, keeps the kinds in the order first run. insert()
        // returns the new entry, so the push below works for found and new kinds alike.
        auto kind = std::find_if(kinds.begin(), kinds.end(), same);
        if (kind == kinds.end())
            kind = kinds.insert(kinds.end(), {&plan, {}});
        kind->second.push_back(row.result.listeningCost);
    }
    for (auto& [plan, costs] : kinds) {
        // A kind run once already has its line above; a median would only repeat it.
        if (costs.size() < 2)
            continue;
        std::sort(costs.begin(), costs.end());
        // With an even number of runs this takes the upper of the two middle values, not their
        // mean: of four sorted costs, the third.
        table.line(QString::asprintf("  median of %zu runs, %s: %+.1f%%", costs.size(),
                                     qPrintable(listenedRow(*plan)),
                                     costs[costs.size() / 2] * 100));
    }
}
