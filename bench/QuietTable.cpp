#include "QuietTable.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double median(const QList<QuietResult>& runs, const std::function<double(const QuietResult&)>& of) {
    QList<double> values;
    for (const QuietResult& run : runs)
        values.append(of(run));
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The targets: CPU seconds per second, and the longest answer while lines arrive.
double cpuTarget(const QuietPlan& plan) {
    if (plan.rate == 0)
        return 0.0025;
    return plan.line <= 14 ? 0.020 : 0.012;
}
constexpr double kLongestTargetMs = 3;

QString boardOf(const QuietPlan& plan) {
    if (plan.window == QLatin1String("bare"))
        return QStringLiteral("(bare window ticking)");
    if (plan.window == QLatin1String("asking"))
        return QStringLiteral("(bare window asking)");
    if (plan.rate == 0)
        return QStringLiteral("silent");
    return QStringLiteral("%1 B/s, %2 B lines").arg(plan.rate).arg(plan.line);
}

} // namespace

void printQuietHeading(int runs, double seconds, const QString& xDisplay) {
    std::printf(
        "\nquiet: the real window monitoring a board; cpu/s: CPU seconds per second of the "
        "whole process (all threads; the bench's board thread taken out), median of %d "
        "runs of %g s (min-max beside it); ui/s: the UI thread alone; longest: the UI "
        "thread's longest busy stretch after the first second, median (first s: in the first "
        "second, when glyphs are first drawn); mounts: lines of the mount table watched "
        "(kernel: this process's own table, drive C watched); x: %s\n\n",
        runs, seconds, qPrintable(xDisplay));
    std::printf("%-9s %-22s %6s %8s %8s %15s %8s %10s %8s %4s %s\n", "display", "board", "mounts",
                "log px", "cpu/s", "(min-max)", "ui/s", "longest ms", "first s", "same", "target");
    std::fflush(stdout);
}

void printQuietRow(const QuietTableRow& row) {
    const QuietPlan& plan = row.plan;
    const QString board = boardOf(plan);
    if (row.runs.isEmpty()) {
        std::printf("%-9s %-22s %6s   (every run failed)\n", qPrintable(plan.display),
                    qPrintable(board), qPrintable(plan.mounts));
        std::fflush(stdout);
        return;
    }
    const QuietResult& run0 = row.runs.first();
    bool same = true;
    double low = run0.cpuPerSecond;
    double high = run0.cpuPerSecond;
    for (const QuietResult& run : row.runs) {
        same = same && run.sameText && run.sent == run.shown;
        low = qMin(low, run.cpuPerSecond);
        high = qMax(high, run.cpuPerSecond);
    }
    const double cpu = median(row.runs, [](const QuietResult& r) { return r.cpuPerSecond; });
    const double ui = median(row.runs, [](const QuietResult& r) { return r.uiCpuPerSecond; });
    const double longest = median(row.runs, [](const QuietResult& r) { return r.longestMs; });
    const double first = median(row.runs, [](const QuietResult& r) { return r.firstLongestMs; });
    const bool metCpu = cpu <= cpuTarget(plan);
    const bool metLongest = plan.rate == 0 || longest <= kLongestTargetMs;
    QString target =
        QStringLiteral("cpu <= %1 %2").arg(cpuTarget(plan)).arg(metCpu ? "met" : "NOT met");
    if (plan.window == QLatin1String("bare"))
        target = QStringLiteral("(the floor: what ticking alone costs here)");
    if (plan.window == QLatin1String("asking"))
        target = QStringLiteral("(the floor: ticking and asking a tick's questions)");
    if (plan.window == QLatin1String("floor"))
        target = QStringLiteral("(the floor: a plain widget scrolling these rows in, no text)");
    else if (plan.rate > 0)
        target += QStringLiteral(", longest <= %1 ms %2")
                      .arg(kLongestTargetMs)
                      .arg(metLongest ? "met" : "NOT met");
    if (row.failed > 0)
        target += QStringLiteral(" (%1 runs failed)").arg(row.failed);
    const QString size = QStringLiteral("%1x%2").arg(run0.logWidth).arg(run0.logHeight);
    const QString spread = QStringLiteral("(%1-%2)").arg(low, 0, 'f', 4).arg(high, 0, 'f', 4);
    std::printf("%-9s %-22s %6d %8s %8.4f %15s %8.4f %10.2f %8.2f %4s %s\n",
                qPrintable(plan.display), qPrintable(board), run0.mountLines, qPrintable(size), cpu,
                qPrintable(spread), ui, longest, first, same ? "yes" : "NO", qPrintable(target));
    std::fflush(stdout);
}
