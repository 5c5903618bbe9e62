#include "AccessRow.h"

#include "Feeder.h"
#include "LogView.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int kRange = 4096;
constexpr int kAsks = 200;

double worstMs(const std::function<void()>& ask) {
    qint64 worst = 0;
    for (int i = 0; i < kAsks; ++i) {
        QElapsedTimer clock;
        clock.start();
        ask();
        worst = qMax(worst, clock.nsecsElapsed());
    }
    return double(worst) / 1e6;
}

} // namespace

AccessResult runAccessRow(qint64 lines) {
    LogView view;
    view.resize(660, 444);
    view.show();
    const QByteArray line = Feeder::lineText(0, 81);
    for (qint64 i = 0; i < lines; ++i)
        view.addLine(line);
    view.moveToEnd();
    QCoreApplication::processEvents();
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&view)->textInterface();

    AccessResult result;
    QElapsedTimer first;
    first.start();
    const int count = text->characterCount();
    result.firstMs = double(first.nsecsElapsed()) / 1e6;
    result.countMs = worstMs([text] { text->characterCount(); });
    const QString two = QString::fromLatin1(line + '\n' + line);
    result.sameText = count == lines * 81 - 1 && text->text(0, int(two.size())) == two;
    const int starts[] = {0, count / 2, count - kRange};
    double* figures[] = {&result.startMs, &result.middleMs, &result.endMs};
    for (int k = 0; k < 3; ++k) {
        // A range that starts a little further on each ask, as reading on does.
        int at = starts[k];
        *figures[k] = worstMs([&] {
            result.sameText &= text->text(at, at + kRange).size() == kRange;
            at = qMin(at + 7, count - kRange);
        });
    }
    return result;
}

void printAccess(qint64 lines, const AccessResult* result) {
    if (!result) {
        std::printf("accessible text, %lld lines: (run failed)\n", lines);
        return;
    }
    std::printf("accessible text, %lld lines of 80 bytes: first question (counts every line in) "
                "%.0f ms; then, worst of %d asks: count %.3f ms, 4 KiB at the start %.3f ms, "
                "middle %.3f ms, end %.3f ms; text %s\n",
                lines, result->firstMs, kAsks, result->countMs, result->startMs, result->middleMs,
                result->endMs, result->sameText ? "right" : "WRONG");
    std::fflush(stdout);
}
