#include "QuietRow.h"

#include "BenchMachine.h"
#include "BusyClock.h"
#include "CaretRest.h"
#include "Feeder.h"
#include "Main.h"
#include "ProcessStats.h"
#include "QuietFloors.h"
#include "RowLoop.h"
#include "SendField.h"
#include "SendRow.h"
#include "Targets.h"
#include "environment.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include <unistd.h>

namespace {

constexpr qint64 kSettleMs = 500; // the window shown and monitoring started, before measuring
constexpr qint64 kFirstMs = 1000; // the first second, whose longest stretch is told apart
// Before each line of a "first" row: time for a window to fall asleep, and more than a tick,
// plus a part of a tick that differs from line to line, so that a ticking window's lines come at
// every point of its ticks' period rather than always just after a tick.
constexpr qint64 kSilenceMs = 300;
constexpr qint64 kTickMs = 50;
constexpr int kFirstByteLimitMs = 2000; // a line that takes longer counts as taking this long

BenchMachine::Mounts mountsOf(const QString& name) {
    if (name == QLatin1String("busy"))
        return BenchMachine::Mounts::Busy;
    if (name == QLatin1String("kernel"))
        return BenchMachine::Mounts::Kernel;
    return BenchMachine::Mounts::Board;
}

int linesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

// Calls back at every paint of a widget, before the widget paints.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* widget, std::function<void()> onPaint) : onPaint_(std::move(onPaint)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            onPaint_();
        return false;
    }

private:
    std::function<void()> onPaint_;
};

// The find bar open on a pattern the log holds ("Open Com Port"), left to count.
void openFindBar(BenchTarget& target) {
    auto* form = qobject_cast<TForm9*>(target.logArea()->window());
    auto* field = form ? form->findChild<QLineEdit*>(QStringLiteral("FindText")) : nullptr;
    if (!field)
        throw std::runtime_error("the find bar is the real window's");
    field->setText(QStringLiteral("Port"));
    form->FindClick(form);
}

// The send field focused in the active window and a line sent from it, then left alone until its
// caret has stopped blinking.
void sendFromTheField(BenchTarget& target) {
    auto* form = qobject_cast<TForm9*>(target.logArea()->window());
    if (!form)
        throw std::runtime_error("the send field is the real window's");
    form->activateWindow();
    SendField* field = form->sendRow()->field();
    field->setFocus(Qt::OtherFocusReason);
    field->setText(QStringLiteral("status"));
    form->SendClick(form);
    runEventsFor(CaretRest::kBlinkMs);
}

// From the write of a line on a board that has been silent to the first paint of the log that
// shows it, over the plan's tries: median and longest.
void measureFirstBytes(BenchTarget& target, PtyBoard& board, const QuietPlan& plan,
                       QuietResult* result) {
    static const QByteArray kLine = "the first line after a silence\n";
    QElapsedTimer since;
    int before = 0;
    qint64 shownNs = -1;
    const PaintWatch paints(target.logArea()->viewport(), [&] {
        if (shownNs < 0 && target.lineCount() > before)
            shownNs = since.nsecsElapsed();
    });
    QList<double> ms;
    for (int i = 0; i < plan.tries; ++i) {
        runEventsFor(kSilenceMs + (i * 17) % kTickMs);
        before = target.lineCount();
        shownNs = -1;
        QTimer limit;
        limit.setSingleShot(true);
        limit.start(kFirstByteLimitMs);
        since.start();
        if (::write(board.masterFd(), kLine.constData(), size_t(kLine.size())) != kLine.size())
            throw std::runtime_error("the board cannot write its line");
        while (shownNs < 0 && limit.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ms.append(shownNs < 0 ? kFirstByteLimitMs : double(shownNs) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const qsizetype n = ms.size();
    result->firstByteMedianMs = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    result->firstByteLongestMs = ms.last();
    result->sent = n * (kLine.size() - 1);
    result->sameText = true;
    for (int k = 0; k < n; ++k)
        result->sameText =
            result->sameText && target.line(target.lineCount() - 1 - k) == kLine.chopped(1);
    result->shown = result->sameText ? result->sent : 0;
}

} // namespace

// Only the window's own work runs while it is measured: no timer of the bench's, the board's
// thread (when the board speaks) sleeping between its writes and its CPU taken out.
QuietResult runQuietRow(const QuietPlan& plan) {
    if (plan.window == QLatin1String("bare"))
        return runTickingFloor(plan);
    if (plan.window == QLatin1String("asking"))
        return runAskingFloor(plan);
    if (plan.window == QLatin1String("floor"))
        return runPaintingFloor(plan);
    QuietResult result;
    BenchMachine machine(mountsOf(plan.mounts));
    result.mountLines = linesOf(platform::environment().mountinfoPath);
    std::unique_ptr<BenchTarget> target = makeTarget(QStringLiteral("window"));
    target->start();
    runEventsFor(kSettleMs);
    const QWidget* log = target->logArea()->viewport();
    result.logWidth = log->width();
    result.logHeight = log->height();
    if (plan.scene == QLatin1String("first")) {
        measureFirstBytes(*target, machine.board(), plan, &result);
        return result;
    }
    if (plan.scene == QLatin1String("away"))
        machine.unmountBoardDrive();
    if (plan.scene == QLatin1String("find"))
        openFindBar(*target);
    if (plan.scene == QLatin1String("send"))
        sendFromTheField(*target);
    if (plan.scene != QLatin1String("monitoring"))
        runEventsFor(kSettleMs);
    const int firstLine = target->lineCount();

    Feeder feeder(machine.board().masterFd(), plan.line, plan.rate);
    app().reset();
    const double cpuStart = processCpuSeconds();
    const double uiStart = threadCpuSeconds();
    const qint64 switchesStart = processContextSwitches();
    if (plan.rate > 0)
        feeder.start(plan.seconds);
    const qint64 ms = qint64(plan.seconds * 1000);
    runEventsFor(qMin(ms, kFirstMs));
    result.firstLongestMs = app().longestMs();
    app().reset();
    runEventsFor(qMax<qint64>(0, ms - kFirstMs));
    const double cpu = processCpuSeconds() - cpuStart;
    const qint64 switches = processContextSwitches() - switchesStart;
    result.uiCpuPerSecond = (threadCpuSeconds() - uiStart) / plan.seconds;
    result.longestMs = app().longestMs();
    if (plan.rate > 0) {
        runUntilDrained(*target, feeder);
        result.cpuPerSecond = (cpu - feeder.cpuSeconds()) / plan.seconds;
        result.wakeupsPerSecond = double(switches - feeder.contextSwitches()) / plan.seconds;
        result.sent = feeder.sent();
        countShown(*target, firstLine, plan.line, false, &result.shown, &result.sameText);
    } else {
        result.cpuPerSecond = cpu / plan.seconds;
        result.wakeupsPerSecond = double(switches) / plan.seconds;
        result.sameText = target->lineCount() == firstLine;
    }
    return result;
}
