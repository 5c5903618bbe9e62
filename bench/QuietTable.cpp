/*
 * Condenses the repeated runs of one quiet plan into a single table line of medians, a min-max
 * spread and a verdict against the targets. printQuietRow() deals with a row without results
 * first, then sends "first" rows to their own printer and judges the others as floor, silent board
 * or speaking board. A silent row is judged against the CPU of the bare ticking window, which the
 * caller passes in, so that window has to be measured before a verdict is possible. medianCpu()
 * yields that figure from a row's runs.
 */
#include "QuietTable.h"

#include <QtGlobal>

#include <algorithm>
#include <functional>

namespace {

// Sorts a copy of the chosen figure, so the runs keep their order. An even count averages the
// middle two: 1, 2, 4, 9 gives 3. The list must not be empty, or the index falls outside it;
// callers check first.
double median(const QList<QuietResult>& runs, const std::function<double(const QuietResult&)>& of) {
    QList<double> values;
    for (const QuietResult& run : runs)
        values.append(of(run));
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The targets: CPU seconds per second and the longest answer while lines arrive; a window with
// nothing to do wakes at most once a second and costs at most a quarter of the bare ticking
// window; a silent board's first line is on screen within 10 ms (median), 60 ms at the longest.
double cpuTarget(const QuietPlan& plan) {
    // At one rate shorter lines mean more lines to handle: 1000 B/s is about 71 lines a second at
    // 14 bytes but 12.5 at 80. Short lines therefore get the larger allowance.
    return plan.line <= 14 ? 0.020 : 0.012;
}
constexpr double kLongestTargetMs = 3;
constexpr double kWakeupsTarget = 1;
constexpr double kFloorShare = 0.25;
constexpr double kFirstByteMedianMs = 10;
constexpr double kFirstByteLongestMs = 60;

bool isFloor(const QuietPlan& plan) {
    return plan.window != QLatin1String("window");
}

// The order of the tests matters. The windows "bare" and "asking" are named before any scene, and
// the scenes before the rate, because a scene's row may have rate 0 and would read as plain
// "silent". The painting floor has no name here and shows its rate and line length, such as "1000
// B/s, 80 B lines".
QString boardOf(const QuietPlan& plan) {
    if (plan.window == QLatin1String("bare"))
        return QStringLiteral("(bare window ticking)");
    if (plan.window == QLatin1String("asking"))
        return QStringLiteral("(bare window asking)");
    if (plan.scene == QLatin1String("away"))
        return QStringLiteral("away (drive unmounted)");
    if (plan.scene == QLatin1String("find"))
        return QStringLiteral("silent, find bar open");
    if (plan.scene == QLatin1String("send"))
        return QStringLiteral("silent, a line sent");
    if (plan.scene == QLatin1String("first"))
        return QStringLiteral("first line after 0.3 s");
    if (plan.rate == 0)
        return QStringLiteral("silent");
    return QStringLiteral("%1 B/s, %2 B lines").arg(plan.rate).arg(plan.line);
}

} // namespace

// The eleven columns must stay in step with the cells in printQuietRow() and printFirstLineRow().
// Each arg() fills the lowest numbered marker left, so the three calls follow the order %1, %2,
// %3.
Table quietTable(int runs, double seconds, const QString& xDisplay) {
    return Table(
        QStringLiteral(
            "quiet: the real window monitoring a board; cpu/s: CPU seconds per second of the "
            "whole process (all threads; the bench's board thread taken out), median of %1 runs "
            "of %2 s (min-max beside it); ui/s: the UI thread alone; longest: the UI thread's "
            "longest busy stretch after the first second, median (first s: in the first second, "
            "when glyphs are first drawn); wake/s: context switches of the whole process per "
            "second (voluntary and involuntary, all threads; the board thread's taken out), "
            "median; mounts: lines of the mount table watched (kernel: this process's own table, "
            "drive C watched). The first-line row gives, in place of cpu/s, the median and longest "
            "time in ms from the board's write to the log's paint, over its lines; x: %3")
            .arg(runs)
            .arg(seconds)
            .arg(xDisplay),
        {{"display", 9, true},
         {"board", 22, true},
         {"mounts", 6},
         {"log px", 8},
         {"cpu/s", 8},
         {"(min-max)", 15},
         {"ui/s", 8},
         {"wake/s", 8},
         {"longest ms", 10},
         {"first s", 8},
         {"same", 4}},
        QStringLiteral("target"));
}

// Gives 0 when no run succeeded, which printQuietRow() takes as "no floor known" when it is passed
// on as the ticking floor.
double medianCpu(const QuietTableRow& row) {
    if (row.runs.isEmpty())
        return 0;
    return median(row.runs, [](const QuietResult& r) { return r.cpuPerSecond; });
}

namespace {

// Expects a floor's plan: whatever is neither "bare" nor "asking" is described as the painting
// floor.
QString floorTarget(const QuietPlan& plan) {
    if (plan.window == QLatin1String("bare"))
        return QStringLiteral("(the floor: what ticking alone costs here; the figure to beat)");
    if (plan.window == QLatin1String("asking"))
        return QStringLiteral("(the floor: ticking and asking a tick's questions)");
    return QStringLiteral("(the floor: a plain widget scrolling these rows in, no text)");
}

// Needs at least one run; printQuietRow() has checked that and has worked out `same` over all of
// them.
void printFirstLineRow(const Table& table, const QuietTableRow& row, bool same) {
    const QuietPlan& plan = row.plan;
    const double middle =
        median(row.runs, [](const QuietResult& r) { return r.firstByteMedianMs; });
    // The worst line of all runs, not a median, so that one slow answer in one run is enough to
    // miss the target.
    double longest = 0;
    for (const QuietResult& run : row.runs)
        longest = qMax(longest, run.firstByteLongestMs);
    const QString figures =
        QStringLiteral("%1 / %2 ms").arg(middle, 0, 'f', 2).arg(longest, 0, 'f', 2);
    const QString target =
        QStringLiteral("median <= %1 ms %2, longest <= %3 ms %4 (%5 lines a run)")
            .arg(kFirstByteMedianMs)
            .arg(met(middle <= kFirstByteMedianMs))
            .arg(kFirstByteLongestMs)
            .arg(met(longest <= kFirstByteLongestMs))
            .arg(plan.tries);
    // The widths add up to the table's eleven columns: four single cells, the figures over two, a
    // blank over four, and "same". The figures thus stand under cpu/s and its spread.
    table.row({plan.display, boardOf(plan), QString::number(row.runs.first().mountLines), "",
               Cell(figures, 2), Cell("", 4), yesNo(same)},
              target);
}

} // namespace

void printQuietRow(const Table& table, const QuietTableRow& row, double tickingFloorCpu) {
    const QuietPlan& plan = row.plan;
    const QString board = boardOf(plan);
    // With no run there is no counted mount table, so the plan's name for it stands in that
    // column.
    if (row.runs.isEmpty())
        return table.row({plan.display, board, plan.mounts},
                         QStringLiteral("  (every run failed)"));
    const QuietResult& run0 = row.runs.first();
    bool same = true;
    double low = run0.cpuPerSecond;
    double high = run0.cpuPerSecond;
    for (const QuietResult& run : row.runs) {
        // One differing run makes the whole row "no". On a silent board sent and shown are both 0,
        // so the text flag alone decides.
        same = same && run.sameText && run.sent == run.shown;
        low = qMin(low, run.cpuPerSecond);
        high = qMax(high, run.cpuPerSecond);
    }
    // Comes after the loop because it needs `same`, and before the medians because a "first" run
    // measures no CPU.
    if (plan.scene == QLatin1String("first"))
        return printFirstLineRow(table, row, same);
    // Each median is taken on its own, so the figures of one line may come from different runs.
    const double cpu = medianCpu(row);
    const double ui = median(row.runs, [](const QuietResult& r) { return r.uiCpuPerSecond; });
    const double wakeups =
        median(row.runs, [](const QuietResult& r) { return r.wakeupsPerSecond; });
    const double longest = median(row.runs, [](const QuietResult& r) { return r.longestMs; });
    const double first = median(row.runs, [](const QuietResult& r) { return r.firstLongestMs; });
    QString target;
    // Floors are sorted out before the rate is looked at: the bare window is silent too and would
    // otherwise be judged against itself.
    if (isFloor(plan)) {
        target = floorTarget(plan);
    } else if (plan.rate == 0) {
        // A CPU of 0.0008 over a floor of 0.004 is a share of 0.20 and meets the 0.25 target;
        // 0.0012 gives 0.30 and does not. Without a floor the share is set to 0 to avoid the
        // division, and the verdict becomes "?" so that 0 cannot pass as a success.
        const double share = tickingFloorCpu > 0 ? cpu / tickingFloorCpu : 0;
        target = QStringLiteral("wake <= %1/s %2, cpu <= %3 of the ticking floor %4 (%5)")
                     .arg(kWakeupsTarget)
                     .arg(met(wakeups <= kWakeupsTarget))
                     .arg(kFloorShare)
                     .arg(tickingFloorCpu > 0 ? met(share <= kFloorShare) : QStringLiteral("?"))
                     .arg(share, 0, 'f', 2);
    } else {
        target = QStringLiteral("cpu <= %1 %2, longest <= %3 ms %4")
                     .arg(cpuTarget(plan))
                     .arg(met(cpu <= cpuTarget(plan)))
                     .arg(kLongestTargetMs)
                     .arg(met(longest <= kLongestTargetMs));
    }
    // Failed runs add nothing to the medians, so their number is told beside the verdict.
    if (row.failed > 0)
        target += QStringLiteral(" (%1 runs failed)").arg(row.failed);
    // The log's size, like the mount count, is taken from the first run and stands for all of
    // them.
    const QString size = QStringLiteral("%1x%2").arg(run0.logWidth).arg(run0.logHeight);
    const QString spread = QStringLiteral("(%1-%2)").arg(low, 0, 'f', 4).arg(high, 0, 'f', 4);
    table.row({plan.display, board, QString::number(run0.mountLines), size, fixed(cpu, 4), spread,
               fixed(ui, 4), fixed(wakeups, 1), fixed(longest, 2), fixed(first, 2), yesNo(same)},
              target);
}

void showQuietRow(const QuietPlan& plan, const QuietResult& result) {
    // With one run every median is that run's own figure and the spread has equal ends. The floor
    // of 0 leaves a silent row's CPU verdict at "?", as no ticking window was measured alongside.
    printQuietRow(quietTable(1, plan.seconds, QStringLiteral("this run's")),
                  QuietTableRow{plan, {result}, 0}, 0);
}
