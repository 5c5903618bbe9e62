#include "StatusBarView.h"

#include <QLabel>
#include <QStatusBar>

namespace {

QLabel* barLabel(QStatusBar* bar, const char* name, int stretch = 0) {
    auto* label = new QLabel(bar);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(label, stretch);
    return label;
}

} // namespace

StatusBarView::StatusBarView(QStatusBar* bar, std::function<StatusFigures()> figures)
    : QObject(bar), figures_(std::move(figures)), port_(barLabel(bar, "StatusPort")),
      speed_(barLabel(bar, "StatusSpeed")), state_(barLabel(bar, "StatusState")),
      why_(barLabel(bar, "StatusWhy", 1)), traffic_(barLabel(bar, "StatusTraffic")),
      waiting_(barLabel(bar, "StatusWaiting")) {
    bar->setSizeGripEnabled(false);
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, &StatusBarView::refresh);
}

void StatusBarView::refresh() {
    const StatusFigures now = figures_();
    if (shownOnce_ && now == shown_)
        return later_.stop();
    const qint64 since = shownOnce_ ? sinceShown_.elapsed() : kMinIntervalMs;
    if (since < kMinIntervalMs) {
        if (!later_.isActive())
            later_.start(int(kMinIntervalMs - since));
        return;
    }
    show(now);
}

void StatusBarView::show(const StatusFigures& figures) {
    const StatusTexts texts = statusTexts(figures);
    port_->setText(texts.port);
    speed_->setText(texts.speed);
    state_->setText(texts.state);
    why_->setText(texts.why);
    traffic_->setText(texts.traffic);
    waiting_->setText(texts.waiting);
    waiting_->setVisible(!texts.waiting.isEmpty());
    shown_ = figures;
    shownOnce_ = true;
    sinceShown_.start();
}
