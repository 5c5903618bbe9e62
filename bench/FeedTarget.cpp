// The log view, or QPlainTextEdit, alone: fed in process every 50 ms through the line assembler,
// as the window's tick feeds it, at the asked rate.

#include "Feeder.h"
#include "LineAssembler.h"
#include "LogView.h"
#include "LogViewLines.h"
#include "PlainTextLines.h"
#include "Targets.h"
#include "environment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>

namespace {

constexpr qint64 kMaxTickBytes = 1 << 18; // "as fast as it goes": 256 KiB a tick

QFont logFont() {
    QFont font;
    font.setFamilies({QStringLiteral("FixedSys"), QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(14);
    return font;
}

// The feeding state as the bench reads it. FeedTarget writes the fields directly from its timer,
// on the thread that owns the widgets, so they need no lock.
class InProcessSource final : public ByteSource {
public:
    bool finished() const override { return finished_; }
    qint64 sent() const override { return sent_; }
    double sendingSeconds() const override { return seconds_; }

    qint64 total = 0;
    qint64 sent_ = 0;
    bool finished_ = false;
    double seconds_ = 0;
};

// Runs one of two widgets behind the same interface. Both are always constructed, but only the
// chosen one is shown and fed; lines() picks the adapter that the assembler and the fill go
// through. startFeeding() sets the plan and starts the timer, and each tick then pushes the bytes
// that have fallen due.
class FeedTarget final : public BenchTarget {
public:
    explicit FeedTarget(bool plain) : plain_(plain) {
        QWidget* widget = plain_ ? static_cast<QWidget*>(&edit_) : &view_;
        widget->setFont(logFont());
        widget->resize(660, 444);
        widget->show();
        edit_.setReadOnly(true);
        edit_.setUndoRedoEnabled(false);
        lines().addLine(QByteArray());
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }

    ByteSource* startFeeding(int lineLength, qint64 rate, double seconds, bool coloured) override {
        rate_ = rate;
        cycle_ = Feeder::lines(0, Feeder::kCycleLines, lineLength, coloured);
        // A rate of 0 means as fast as it goes: 20 ticks of 256 KiB, or 5,242,880 bytes, whatever
        // `seconds` says.
        const qint64 planned = rate > 0 ? qint64(double(rate) * seconds) : kMaxTickBytes * 20;
        // Rounded up to whole lines, so the last one gets its line end. With lines of 81 bytes,
        // 10,000 planned bytes become 124 lines, or 10,044 bytes. lineLength must be above 0.
        source_.total = (planned + lineLength - 1) / lineLength * lineLength;
        clock_.start();
        timer_.start(50);
        return &source_;
    }

    void prefill(qint64 count, const QByteArray& line) override {
        for (qint64 i = 0; i < count; ++i)
            lines().addLine(line);
        lines().moveToEnd();
        // Events left by the fill are handled now, not during the feeding that follows.
        QCoreApplication::processEvents();
    }
    void start() override {}
    // Bytes go from cycle_ straight into the assembler, so none wait in between.
    qint32 waiting() override { return 0; }
    bool lineOpen() override { return receive_.FPe != 0; }
    int lineCount() override { return lines().lineCount(); }
    QByteArray line(int index) override {
        if (plain_)
            return edit_.document()->findBlockByNumber(index).text().toLocal8Bit();
        return view_.line(index);
    }
    QAbstractScrollArea* logArea() override {
        return plain_ ? static_cast<QAbstractScrollArea*>(&edit_) : &view_;
    }
    void followEnd() override {
        lines().moveToEnd();
        if (!plain_)
            view_.flush();
    }

private:
    LogLines& lines() { return plain_ ? static_cast<LogLines&>(plainLines_) : viewLines_; }

    void tick() {
        const double elapsed = double(clock_.nsecsElapsed()) / 1e9;
        // What is due comes from the time passed, not from the number of ticks, so a late tick
        // catches up. At 100,000 bytes a second with 10,000 sent, a tick at 0.15 s feeds 5,000
        // more.
        qint64 due = rate_ > 0 ? qint64(elapsed * double(rate_)) : source_.sent_ + kMaxTickBytes;
        due = qMin(due, source_.total);
        // Stamped as the window stamps what it reads, so that they show as a board's lines do.
        receive_.setArrivalTime(platform::environment().localMsecs());
        // The position counts over the whole run and wraps around the cycle, so a tick can begin
        // in the middle of a line.
        for (qint64 at = source_.sent_; at < due; ++at)
            receive_.Receive(quint8(cycle_[at % cycle_.size()]), LineMode::LF);
        receive_.flush();
        source_.sent_ = due;
        if (due == source_.total && !source_.finished_) {
            source_.finished_ = true;
            // At a set rate this is the planned time, 1.0044 s for 10,044 bytes at 10,000 a
            // second, not the time measured.
            source_.seconds_ = rate_ > 0 ? double(source_.total) / double(rate_) : elapsed;
            timer_.stop();
        }
    }

    bool plain_;
    LogView view_;
    QPlainTextEdit edit_;
    LogViewLines viewLines_{view_};
    PlainTextLines plainLines_{edit_};
    // Members are initialised in the order they are declared, and lines() reads plain_ and both
    // adapters, so this one has to stay below them.
    LineAssembler receive_{lines()};
    InProcessSource source_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 rate_ = 0;
    QByteArray cycle_; // the run's lines, the same every Feeder::kCycleLines
};

} // namespace

std::unique_ptr<BenchTarget> makePlainTarget();
std::unique_ptr<BenchTarget> makeWindowTarget();

std::unique_ptr<BenchTarget> makeTarget(const QString& kind) {
    if (kind == QLatin1String("plain"))
        return makePlainTarget();
    if (kind == QLatin1String("view") || kind == QLatin1String("viewplain"))
        return std::make_unique<FeedTarget>(kind == QLatin1String("viewplain"));
    // Any other kind, a misspelt one included, gets the window.
    return makeWindowTarget();
}
