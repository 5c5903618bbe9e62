#include "QuietFloors.h"

#include "BenchMachine.h"
#include "BusyClock.h"
#include "LogFontCells.h"
#include "LogView.h"
#include "ProcessStats.h"
#include "PtyBoard.h"
#include "QuietRow.h"
#include "RowLoop.h"
#include "Targets.h"
#include "WindowFit.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int kTickMs = 50;

// Rows for lines of `lineLength` bytes (LF included) as they arrive, wrapped at the widget's width.
class PaintingFloor : public QWidget {
public:
    // The log's own grid for `font`, so the rows are the log's rows.
    PaintingFloor(QWidget* parent, const QFont& font, int lineLength)
        : QWidget(parent), lineLength_(lineLength), cells_(font) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFont(font);
    }

    void addLines(qint64 lines) {
        const qint64 rows = lines * rowsPerLine();
        if (rows == 0)
            return;
        if (rows < height() / cells_.rowHeight())
            scroll(0, -int(rows) * cells_.rowHeight());
        else
            update();
    }

protected:
    // The rows that scrolled in get their background; drawing no text keeps this a floor.
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().base());
    }

private:
    int columns() const {
        return qMax(1, int((width() - 2 * LogView::kMargin) / cells_.cellWidth()));
    }
    qint64 rowsPerLine() const { return qMax(1, (lineLength_ - 1 + columns() - 1) / columns()); }

    int lineLength_;
    LogFontCells cells_;
};

// The log's viewport size and font as the real window shows them once its lines fill it, with
// the scroll bar beside them.
void logLooks(QSize* size, QFont* font) {
    BenchMachine machine(BenchMachine::Mounts::Board);
    std::unique_ptr<BenchTarget> target = makeTarget(QStringLiteral("window"));
    target->prefill(100, QByteArrayLiteral("filling"));
    runEventsFor(100);
    *size = target->logArea()->viewport()->size();
    *font = target->logArea()->font();
}

// Measures the event loop running for the plan's time.
void measure(const QuietPlan& plan, QuietResult* result) {
    app().reset();
    const double cpuStart = processCpuSeconds();
    const double uiStart = threadCpuSeconds();
    const qint64 switchesStart = processContextSwitches();
    runEventsFor(qint64(plan.seconds * 1000));
    result->cpuPerSecond = (processCpuSeconds() - cpuStart) / plan.seconds;
    result->wakeupsPerSecond = double(processContextSwitches() - switchesStart) / plan.seconds;
    result->uiCpuPerSecond = (threadCpuSeconds() - uiStart) / plan.seconds;
    result->longestMs = app().longestMs();
    result->sameText = true;
}

// A bare window of the real window's size whose 50 ms timer calls `onTick`, measured.
QuietResult runBareWindow(const QuietPlan& plan, const std::function<void()>& onTick) {
    QuietResult result;
    QWidget window;
    window.resize(window_design::kSize);
    window.show();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, onTick);
    tick.start(kTickMs);
    runEventsFor(500);
    result.logWidth = window.width();
    result.logHeight = window.height();
    measure(plan, &result);
    return result;
}

} // namespace

QuietResult runTickingFloor(const QuietPlan& plan) {
    return runBareWindow(plan, [] {});
}

QuietResult runAskingFloor(const QuietPlan& plan) {
    const PtyBoard board;
    const int port = ::open(QFile::encodeName(board.slavePath()).constData(),
                            O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const int mounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    const int nodes = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (port < 0 || mounts < 0 || nodes < 0 ||
        inotify_add_watch(nodes, "/dev", IN_CREATE | IN_DELETE | IN_MOVE) < 0)
        throw std::runtime_error("the asking floor's descriptors cannot be opened");
    char table[1 << 16];
    while (::read(mounts, table, sizeof table) > 0) {
    }
    const QuietResult result = runBareWindow(plan, [&] {
        pollfd changed{mounts, POLLPRI, 0};
        ::poll(&changed, 1, 0);
        char events[512];
        (void)!::read(nodes, events, sizeof events);
        for (int asked = 0; asked < 2; ++asked) {
            int waiting = 0;
            ::ioctl(port, FIONREAD, &waiting);
        }
    });
    ::close(nodes);
    ::close(mounts);
    ::close(port);
    return result;
}

QuietResult runPaintingFloor(const QuietPlan& plan) {
    QSize logSize;
    QFont logFont;
    logLooks(&logSize, &logFont);
    QuietResult result;
    QWidget window;
    window.resize(window_design::kSize);
    auto* log = new PaintingFloor(&window, logFont, plan.line);
    log->setGeometry(QRect(QPoint(6, 60), logSize)); // about where the log stands in the window
    window.show();
    // Whole lines only, as many as the rate brings by each tick.
    const double linesPerTick = double(plan.rate) * kTickMs / 1000 / plan.line;
    double due = 0;
    qint64 added = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        due += linesPerTick;
        log->addLines(qint64(due) - added);
        added = qint64(due);
    });
    tick.start(kTickMs);
    runEventsFor(1500); // every row of the widget scrolled in once
    result.logWidth = log->width();
    result.logHeight = log->height();
    measure(plan, &result);
    return result;
}
