#include "PortSender.h"

#include "tty.h"

#include <QSocketNotifier>

#include <algorithm>

PortSender::PortSender(QObject* parent) : QObject(parent) {
    breakEnd_.setSingleShot(true);
    breakEnd_.setTimerType(Qt::PreciseTimer);
    breakEnd_.setInterval(kBreakMs);
    connect(&breakEnd_, &QTimer::timeout, this, &PortSender::endBreak);
}

PortSender::~PortSender() {
    detach();
}

void PortSender::attach(int fd) {
    detach();
    fd_ = fd;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    notifier_->setEnabled(false);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &PortSender::pump);
}

qsizetype PortSender::detach() {
    if (!attached())
        return 0;
    if (breaking()) {
        breakEnd_.stop();
        platform::setBreak(fd_, false);
    }
    // A tty that cannot tell (a pseudo-terminal, a board that has gone) counts as holding none.
    const qint64 inKernel =
        std::min(static_cast<qint64>(platform::bytesToSend(fd_).value()), sent_);
    sent_ -= inKernel;
    const qint64 lost = queue_.clear() + inKernel;
    notifier_.reset();
    fd_ = -1;
    return qsizetype(lost);
}

bool PortSender::send(QByteArrayView bytes) {
    if (!attached() || !queue_.append(bytes))
        return false;
    if (!breaking())
        pump();
    return true;
}

bool PortSender::sendBreak() {
    if (!attached() || breaking())
        return false;
    notifier_->setEnabled(false);
    platform::setBreak(fd_, true);
    breakEnd_.start();
    return true;
}

void PortSender::endBreak() {
    platform::setBreak(fd_, false);
    pump();
    emit progressed();
}

bool PortSender::notifierOn() const {
    return notifier_ && notifier_->isEnabled();
}

void PortSender::pump() {
    const QByteArrayView waiting = queue_.waiting();
    if (!waiting.isEmpty()) {
        const platform::TtyResult<std::size_t> written =
            platform::writeTty(fd_, waiting.data(), std::size_t(waiting.size()), 0);
        // A port that refuses (a board that has gone) keeps what waits until it is detached or
        // the next send tries again; the notifier would only report the refusal over and over.
        if (!written) {
            notifier_->setEnabled(false);
            return;
        }
        queue_.taken(qsizetype(written.value()));
        sent_ += qint64(written.value());
    }
    notifier_->setEnabled(!queue_.isEmpty());
    if (!waiting.isEmpty())
        emit progressed();
}
