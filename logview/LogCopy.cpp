/*
 * Builds the selected text in timer-driven slices and puts it on the clipboard at the end. start()
 * takes the two end lines itself and runs the first slice directly; runSlice() appends the lines
 * between, then rearms the timer or calls finish(). line_ and style_ carry the place reached from
 * slice to slice.
 */
#include "LogCopy.h"

#include <QGuiApplication>

namespace {
// Lines built between looks at the clock.
constexpr int kLinesBetweenLooks = 256;
} // namespace

LogCopy::LogCopy(const LogLayout& layout, QObject* parent) : QObject(parent), layout_(layout) {
    next_.setSingleShot(true);
    next_.setInterval(0);
    connect(&next_, &QTimer::timeout, this, &LogCopy::runSlice);
}

void LogCopy::start(LogTextPos from, LogTextPos to, QClipboard::Mode mode) {
    // Must come before told_ is cleared: cancel() reads it to decide whether the old copy's end is
    // announced.
    cancel(End::CopiedAgain);
    mode_ = mode;
    told_ = false;
    running_ = true;
    const QString first = layout_.lineText(from.line);
    if (from.line == to.line) {
        text_ = first.mid(from.column, to.column - from.column);
        line_ = endLine_ = firstLine_ = from.line;
        finish();
        return;
    }
    last_ = layout_.lineText(to.line).left(to.column);
    line_ = firstLine_ = from.line + 1;
    endLine_ = to.line;
    style_ = layout_.styleAt(line_);
    // The whole text's room at once: growing a text of gigabytes would copy it, and hold the
    // window as long.
    const QStringView head = QStringView(first).mid(from.column);
    text_ = QString();
    text_.reserve(qsizetype(head.size() + layout_.textLength(line_, endLine_) + 1 + last_.size()));
    text_ += head;
    runSlice();
}

void LogCopy::cancel(End why) {
    if (!running_)
        return;
    next_.stop();
    running_ = false;
    text_ = QString();
    last_ = QString();
    if (told_)
        emit ended(why);
}

void LogCopy::lineRemoved(int line) {
    if (running_ && line < endLine_ && line >= line_)
        cancel(End::LinesGone);
}

int LogCopy::percentDone() const {
    // At least 1, as adjacent end lines leave nothing between and would divide by zero.
    const qint64 lines = qMax(1, endLine_ - firstLine_);
    return int(qint64(line_ - firstLine_) * 100 / lines);
}

void LogCopy::runSlice() {
    QElapsedTimer clock;
    clock.start();
    // Runs once even with no lines between, so a two-line selection goes straight on to the
    // newline and last_.
    do {
        const int to = qMin(endLine_, line_ + kLinesBetweenLooks);
        layout_.appendText(text_, line_, to, &style_);
        line_ = to;
    } while (line_ < endLine_ && clock.elapsed() < sliceMs_);
    if (line_ < endLine_) {
        told_ = true;
        emit progressed(percentDone());
        next_.start();
        return;
    }
    text_ += u'\n';
    text_ += last_;
    finish();
}

void LogCopy::finish() {
    running_ = false;
    last_ = QString();
    QGuiApplication::clipboard()->setText(std::exchange(text_, QString()), mode_);
    if (told_)
        emit ended(End::Copied);
    told_ = false;
}
