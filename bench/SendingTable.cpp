// The sending table: each row in a child process, then its figures against the targets below (an
// answer within 16 ms, Stop within 100 ms, a paste's CPU at most twice receiving's).

#include "ChildRun.h"
#include "Record.h"
#include "SendingRow.h"

#include <QStringList>

#include <cstdio>

namespace {

constexpr double kLongestAnswerMs = 16;
constexpr double kStopMs = 100;
constexpr double kCpuOverReceiving = 2;

const char* yesNo(bool yes) {
    return yes ? "yes" : "NO";
}

const char* within(bool met) {
    return met ? "met" : "MISSED";
}

bool runInChild(const QString& program, const SendPlan& plan, SendResult* result) {
    bool ended = false;
    const QByteArray output = runChild(program, {QStringLiteral("--send-row"), recordLine(plan)},
                                       false, int(plan.seconds * 1000) + 180000, &ended);
    for (const QByteArray& line : output.split('\n'))
        if (readRecord(QString::fromLatin1(line), result))
            return true;
    return false;
}

// The window's holds for one paste that holds it today, Sent Lines on: each against 16 ms.
void printHolds(const QString& program, const QString& kind, const char* what) {
    SendResult r;
    if (!runInChild(program, SendPlan{kind, 0}, &r)) {
        std::printf("  paste of %s, Sent Lines on: (run failed)\n", what);
        return;
    }
    const double worst = qMax(qMax(r.askMs, r.answerMs), qMax(r.longestMs, r.keyMs));
    std::printf("  paste of %s, Sent Lines on, board reading: %lld of %lld B arrived, in order: "
                "%s; %s %.2f ms, %s %.2f ms, longest wait of a posted event after %.2f ms (its "
                "longest event %.2f), a key in the field %.2f ms (all <= %.0f: %s)\n",
                what, r.arrived, r.bytes, yesNo(r.inOrder),
                r.asked ? "until the question" : "paste into the field", r.askMs,
                r.asked ? "answer to queued" : "Enter to queued", r.answerMs, r.longestMs,
                r.eventMs, r.keyMs, kLongestAnswerMs, within(worst <= kLongestAnswerMs));
}

} // namespace

void runSendTable(const QString& program, double seconds) {
    std::printf("\nSending (offscreen, UI thread's CPU, one run a row)\n");
    SendResult receive, paste, silent, both;
    const bool haveReceive = runInChild(program, SendPlan{QStringLiteral("receive"), 1}, &receive);
    const bool havePaste = runInChild(program, SendPlan{QStringLiteral("paste"), seconds}, &paste);
    if (!haveReceive)
        std::printf("  receiving as fast as the pty goes: (run failed)\n");
    else
        std::printf("  receiving 100-byte lines as fast as the pty goes: %lld of %lld B shown, "
                    "same: %s; %.4f CPU-s per MB; longest answer %.2f ms\n",
                    receive.arrived, receive.bytes, yesNo(receive.inOrder), receive.cpuPerMB,
                    receive.longestMs);
    if (!havePaste) {
        std::printf("  paste of 1,000,000 B in 10,000 lines, board reading: (run failed)\n");
    } else {
        const double ratio = haveReceive ? paste.cpuPerMB / qMax(1e-9, receive.cpuPerMB) : 0;
        std::printf("  paste of 1,000,000 B in 10,000 lines, board reading: %lld of %lld B "
                    "arrived, in order: %s; %.2f s; longest answer %.2f ms (<= %.0f: %s); "
                    "%.4f CPU-s per MB, %.2fx receiving (<= %.0fx: %s)\n",
                    paste.arrived, paste.bytes, yesNo(paste.inOrder), paste.seconds,
                    paste.longestMs, kLongestAnswerMs, within(paste.longestMs <= kLongestAnswerMs),
                    paste.cpuPerMB, ratio, kCpuOverReceiving,
                    within(haveReceive && ratio <= kCpuOverReceiving));
    }
    if (!runInChild(program, SendPlan{QStringLiteral("silent"), seconds}, &silent))
        std::printf("  the same paste, board reading nothing: (run failed)\n");
    else
        std::printf("  the same paste, board reading nothing for %.0f s: longest answer %.2f ms "
                    "(<= %.0f: %s); Stop took %.2f ms (<= %.0f: %s) with %lld B waiting, noted "
                    "in the log: %s\n",
                    seconds, silent.longestMs, kLongestAnswerMs,
                    within(silent.longestMs <= kLongestAnswerMs), silent.stopMs, kStopMs,
                    within(silent.stopMs <= kStopMs), silent.waiting, yesNo(silent.noted));
    printHolds(program, QStringLiteral("longline"), "one line of 2 MiB");
    printHolds(program, QStringLiteral("empty"), "1,000,000 empty lines");
    printHolds(program, QStringLiteral("full"), "4 MiB of empty lines with LF");
    if (!runInChild(program, SendPlan{QStringLiteral("both"), seconds}, &both))
        std::printf("  receiving 1 MB/s while sending a line every 50 ms: (run failed)\n");
    else
        std::printf("  receiving 1 MB/s for %.1f s while sending a line every 50 ms: sent "
                    "%lld of %lld B, in order: %s; received %lld B, all lines as sent: %s; "
                    "longest answer %.2f ms\n",
                    both.seconds, both.arrived, both.bytes, yesNo(both.inOrder), both.received,
                    yesNo(both.receivedSame), both.longestMs);
}
