#include "Table.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString cpuModel() {
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (!info.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QRegularExpression model(QStringLiteral("^model name\\s*:\\s*(.*)$"),
                                   QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = model.match(QString::fromLatin1(info.readAll()));
    return match.hasMatch() ? match.captured(1).trimmed() : QStringLiteral("unknown");
}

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
    return plan.view + (plan.listening ? QStringLiteral("+at") : QString()) +
           (plan.listening && !plan.logFocused ? QStringLiteral("-") : QString()) +
           (plan.coloured ? QStringLiteral("+col") : QString());
}

QString rateOf(qint64 rate) {
    return rate == 0 ? QStringLiteral("max") : QString::number(rate);
}

} // namespace

void printMachine() {
    std::printf("machine: %d cores, %s; Qt %s; %s %s\n", QThread::idealThreadCount(),
                qPrintable(cpuModel()), qVersion(), qPrintable(QSysInfo::kernelType()),
                qPrintable(QSysInfo::kernelVersion()));
}

void printHeader() {
    std::printf("\nlog: rate asked and got in B/s; sent and shown in bytes (same: the text "
                "matches); CPU s per s of data (UI thread); longest busy stretch of the UI thread; "
                "resident memory per logged byte (rows with at least 10 MB logged); re-wrap: "
                "narrowing the view and repainting, at the end and scrolled to the middle (away); "
                "idle: CPU s per s with the board silent\n\n");
    std::printf("%-9s %6s %5s %8s %8s %11s %11s %4s %7s %8s %7s %7s %9s %8s %8s\n", "view", "lines",
                "line", "rate", "got", "sent", "shown", "same", "cpu/s", "tick ms", "mem B/B",
                "fill s", "rewrap ms", "away ms", "idle/s");
    std::fflush(stdout);
}

void printRow(const TableRow& row) {
    const RowPlan& s = row.plan;
    if (!row.ran) {
        std::printf("%-9s %6s %5d %8s   (run failed)\n", qPrintable(viewOf(s)),
                    qPrintable(count(s.prefill)), s.line, qPrintable(rateOf(s.rate)));
        std::fflush(stdout);
        return;
    }
    const RowResult& r = row.result;
    const qint64 logged = s.prefill * 80 + r.shown;
    const QString memory =
        logged >= 10000000 ? QString::number(r.memoryPerByte, 'f', 2) : QStringLiteral("-");
    const QString rewrap =
        QString::number(r.rewrapMs, 'f', 1) + (r.lastShownAfterRewrap ? "" : "!");
    std::printf("%-9s %6s %5d %8s %8.0f %11lld %11lld %4s %7.4f %8.1f %7s %7.2f %9s %8.1f %8.4f\n",
                qPrintable(viewOf(s)), qPrintable(count(s.prefill)), s.line,
                qPrintable(rateOf(s.rate)), double(r.sent) / qMax(0.001, r.dataSeconds), r.sent,
                r.shown, r.sameText && r.sent == r.shown ? "yes" : "NO", r.cpuPerSecond,
                r.longestTickMs, qPrintable(memory), r.fillSeconds, qPrintable(rewrap),
                r.rewrapAwayMs, r.idleCpuPerSecond);
    std::fflush(stdout);
}

void printComparison(const QList<TableRow>& rows) {
    std::printf("\nCPU per second of data, reference over ours (same log size, line, rate):\n");
    for (const TableRow& ours : rows) {
        const QString& view = ours.plan.view;
        if (view.contains(QLatin1String("plain")) || !ours.ran)
            continue;
        const QString reference =
            view == QLatin1String("window") ? QStringLiteral("plain") : QStringLiteral("viewplain");
        for (const TableRow& other : rows) {
            const RowPlan& p = other.plan;
            if (p.view == reference && other.ran && p.prefill == ours.plan.prefill &&
                p.line == ours.plan.line && p.rate == ours.plan.rate &&
                p.listening == ours.plan.listening)
                std::printf("  %s vs %s, lines %s, line %d, rate %s: %.1fx\n", qPrintable(view),
                            qPrintable(reference), qPrintable(count(p.prefill)), p.line,
                            qPrintable(rateOf(p.rate)),
                            other.result.cpuPerSecond / qMax(1e-6, ours.result.cpuPerSecond));
        }
    }
    std::printf("(re-wrap marked ! when the view was not at the end afterwards)\n");
    printListeningCost(rows);
}

void printListeningCost(const QList<TableRow>& rows) {
    bool header = false;
    // The costs of each kind of row, in the order first run, for their median.
    QList<std::pair<const RowPlan*, std::vector<double>>> kinds;
    for (const TableRow& row : rows) {
        const RowPlan& plan = row.plan;
        if (!plan.listening || !row.ran)
            continue;
        if (!header)
            std::printf("\nCPU per second of data with an assistive technology listening, over "
                        "without, in half-second turns within the run (target: at most +10%%):\n");
        header = true;
        std::printf("  %s, lines %s, line %d, rate %s%s: %+.1f%%\n", qPrintable(plan.view),
                    qPrintable(count(plan.prefill)), plan.line, qPrintable(rateOf(plan.rate)),
                    plan.logFocused ? "" : ", focus elsewhere", row.result.listeningCost * 100);
        const auto same = [&](const auto& kind) {
            const RowPlan& p = *kind.first;
            return p.view == plan.view && p.prefill == plan.prefill && p.line == plan.line &&
                   p.rate == plan.rate && p.coloured == plan.coloured &&
                   p.logFocused == plan.logFocused;
        };
        auto kind = std::find_if(kinds.begin(), kinds.end(), same);
        if (kind == kinds.end())
            kind = kinds.insert(kinds.end(), {&plan, {}});
        kind->second.push_back(row.result.listeningCost);
    }
    for (auto& [plan, costs] : kinds) {
        if (costs.size() < 2)
            continue;
        std::sort(costs.begin(), costs.end());
        std::printf("  median of %zu runs, %s, lines %s, line %d, rate %s%s: %+.1f%%\n",
                    costs.size(), qPrintable(plan->view), qPrintable(count(plan->prefill)),
                    plan->line, qPrintable(rateOf(plan->rate)),
                    plan->logFocused ? "" : ", focus elsewhere", costs[costs.size() / 2] * 100);
    }
}
