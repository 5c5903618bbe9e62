// The sending table: each row in a child process, then its figures against the targets below (an
// answer within 16 ms, Stop within 100 ms, a paste's CPU at most twice receiving's).

#include "SendingTable.h"

#include "ChildRun.h"
#include "Table.h"

namespace {

constexpr double kLongestAnswerMs = 16;
constexpr double kStopMs = 100;
// All three limits are inclusive, since targetsOf compares with <=: a paste at exactly twice
// receiving's CPU still counts as met.
constexpr double kCpuOverReceiving = 2;

// The columns stand in the order in which printSendRow lists its cells, because Table pairs the
// two by position alone: a column added here needs a cell at the same place there. The first
// column's 36 characters just hold the longest fixed label of whatOf, that of the empty lines.
Table sendTable() {
    return Table(
        QStringLiteral(
            "Sending (offscreen, UI thread's CPU, one run a row): bytes to go to the board (from "
            "it, receiving), arrived and in order; seconds until the last arrived; CPU-s per MB "
            "and over receiving's; longest ms: the window's longest answer (the pastes held: the "
            "longest wait of a posted event after the answer, with the longest single event "
            "beside it); asked: the paste's question came (ask ms until it showed, answer ms from "
            "\"Send\" until queued), else the field took the paste (ask ms: the paste, answer "
            "ms: Enter to queued); key ms: End in the field afterwards; Stop and the bytes "
            "waiting then, noted in the log; the board's lines received meanwhile, all as sent"),
        {{"row", 36, true},
         {"bytes", 8},
         {"arrived", 8},
         {"order", 5},
         {"s", 5},
         {"CPU-s/MB", 8},
         {"x recv", 6},
         {"asked", 5},
         {"ask ms", 7},
         {"answer ms", 9},
         {"longest ms", 10},
         {"event ms", 8},
         {"key ms", 6},
         {"stop ms", 7},
         {"waiting", 8},
         {"noted", 5},
         {"received", 9},
         {"same", 4}},
        QStringLiteral("target"));
}

QString whatOf(const SendPlan& plan) {
    if (plan.kind == QLatin1String("receive"))
        return QStringLiteral("receiving 100 B lines, max");
    if (plan.kind == QLatin1String("paste"))
        return QStringLiteral("paste 1,000,000 B, board reading");
    if (plan.kind == QLatin1String("silent"))
        return QStringLiteral("paste, board reading nothing %1 s").arg(plan.seconds);
    if (plan.kind == QLatin1String("longline"))
        return QStringLiteral("one line of 2 MiB, Sent Lines on");
    if (plan.kind == QLatin1String("empty"))
        return QStringLiteral("1,000,000 empty lines, Sent Lines on");
    if (plan.kind == QLatin1String("full"))
        return QStringLiteral("4 MiB empty LF lines, Sent Lines on");
    // Reached by "both", but also by any kind that has no case above, which would then carry this
    // label.
    return QStringLiteral("a line every 50 ms, 1 MB/s in");
}

QString targetsOf(const SendPlan& plan, const SendResult& r, double ratio, bool received) {
    // arg fills the lowest marker left, so %1 becomes 16 here and %2 stays open for the verdict
    // that a branch adds, as in "longest <= 16 ms met".
    const QString answer = QStringLiteral("longest <= %1 ms %2").arg(kLongestAnswerMs);
    if (plan.kind == QLatin1String("receive"))
        return QStringLiteral("(what sending's CPU is held against)");
    // Each half takes its own values before the two are joined. Joined first, the second text's %1
    // would be filled ahead of the first text's %2.
    if (plan.kind == QLatin1String("paste"))
        return answer.arg(met(r.longestMs <= kLongestAnswerMs)) +
               QStringLiteral(", CPU <= %1x receiving's %2")
                   .arg(kCpuOverReceiving)
                   .arg(received ? met(ratio <= kCpuOverReceiving) : QStringLiteral("?"));
    if (plan.kind == QLatin1String("silent"))
        return answer.arg(met(r.longestMs <= kLongestAnswerMs)) +
               QStringLiteral(", Stop <= %1 ms %2").arg(kStopMs).arg(met(r.stopMs <= kStopMs));
    if (plan.kind == QLatin1String("both"))
        return QStringLiteral("(nothing lost either way)");
    // Left for the pastes that may hold the window: one verdict covers four waits. Ask 3, answer
    // 5, longest 20 and key 1 ms give a worst of 20, above 16, so "NOT met". The longest single
    // event is printed but not judged.
    const double worst = qMax(qMax(r.askMs, r.answerMs), qMax(r.longestMs, r.keyMs));
    return QStringLiteral("each <= %1 ms %2")
        .arg(kLongestAnswerMs)
        .arg(met(worst <= kLongestAnswerMs));
}

// The row's figures in the table's columns, "" where the row has none, and its targets.
void printSendRow(const Table& table, const SendPlan& plan, const SendResult* r,
                  double receivingCpu) {
    // A failed row has only its label as a cell; the note follows directly, without padding for
    // the remaining columns.
    if (!r)
        return table.row({whatOf(plan)}, QStringLiteral("  (run failed)"));
    const QString& kind = plan.kind;
    const bool holds = kind == QLatin1String("longline") || kind == QLatin1String("empty") ||
                       kind == QLatin1String("full");
    const bool silent = kind == QLatin1String("silent");
    const bool both = kind == QLatin1String("both");
    const bool paste = kind == QLatin1String("paste");
    // 0 stands for no ratio, which also avoids dividing by a missing baseline. With 0.03 CPU-s per
    // MB for the paste and 0.02 for receiving it is 1.5, within the limit of 2.
    const double ratio = paste && receivingCpu > 0 ? r->cpuPerMB / receivingCpu : 0;
    // A figure that does not apply becomes an empty cell rather than being left out, so the cells
    // after it stay under their own titles.
    const auto when = [](bool shown, const QString& text) { return shown ? text : QString(); };
    // "both" measures CPU too, but per MB received while it also sends, so its figure is not shown
    // beside these two.
    const bool cpuShown = paste || kind == QLatin1String("receive");
    table.row({QString(whatOf(plan)), QString::number(r->bytes),
               when(!silent, QString::number(r->arrived)), when(!silent, yesNo(r->inOrder)),
               when(!silent, fixed(r->seconds, 2)), when(cpuShown, fixed(r->cpuPerMB, 4)),
               when(paste && receivingCpu > 0, fixed(ratio, 2)), when(holds, yesNo(r->asked)),
               when(holds, fixed(r->askMs, 2)), when(holds, fixed(r->answerMs, 2)),
               fixed(r->longestMs, 2), when(holds, fixed(r->eventMs, 2)),
               when(holds, fixed(r->keyMs, 2)), when(silent, fixed(r->stopMs, 2)),
               when(silent, QString::number(r->waiting)), when(silent, yesNo(r->noted)),
               when(both, QString::number(r->received)), when(both, yesNo(r->receivedSame))},
              targetsOf(plan, *r, ratio, receivingCpu > 0));
}

} // namespace

void runSendTable(const QString& program, double seconds) {
    const Table table = sendTable();
    // "receive" has to come before "paste", whose ratio needs its CPU figure. The rows with 0 run
    // until their paste has arrived and been logged, or a time limit passes, and take no duration
    // from the plan.
    const QList<SendPlan> plans{
        {QStringLiteral("receive"), 1},      {QStringLiteral("paste"), seconds},
        {QStringLiteral("silent"), seconds}, {QStringLiteral("longline"), 0},
        {QStringLiteral("empty"), 0},        {QStringLiteral("full"), 0},
        {QStringLiteral("both"), seconds}};
    double receivingCpu = 0;
    for (const SendPlan& plan : plans) {
        SendResult result;
        // If the receiving row fails, receivingCpu stays 0: the paste is still printed, with an
        // empty ratio and "?" for its CPU target.
        const bool ran = runInChild(program, plan, &result);
        if (ran && plan.kind == QLatin1String("receive"))
            receivingCpu = result.cpuPerMB;
        printSendRow(table, plan, ran ? &result : nullptr, receivingCpu);
    }
}

// Alone, a paste's CPU has no receiving's to be held against: its target shows "?".
void showSendRow(const SendPlan& plan, const SendResult& result) {
    printSendRow(sendTable(), plan, &result, 0);
}
