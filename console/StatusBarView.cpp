#include "StatusBarView.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <utility>

namespace {

QLabel* barLabel(QStatusBar* bar, const char* name, int stretch = 0) {
    auto* label = new QLabel(bar);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(label, stretch);
    return label;
}

// A count that changes every tick must not make the status bar lay itself out again each time:
// a label of fixed size only repaints. It grows, to the next multiple of this many pixels, when
// its text gets longer than it has been.
constexpr int kCountWidthStep = 40;

void setCountText(QLabel* label, const QString& text) {
    // The property is unset at first and reads as 0; text with no more characters than the longest
    // so far is not measured.
    if (text.size() > label->property("longestText").toInt()) {
        label->setProperty("longestText", int(text.size()));
        const QMargins margins = label->contentsMargins();
        const int needed = label->fontMetrics().horizontalAdvance(text) + margins.left() +
                           margins.right() + 2 * label->margin();
        // A needed width of 85 gives (85 / 40 + 1) * 40 = 120. Differing limits mean the width is
        // not fixed yet, so it is set even if the text fits.
        if (needed > label->width() || label->maximumWidth() != label->minimumWidth())
            label->setFixedWidth((needed / kCountWidthStep + 1) * kCountWidthStep);
    }
    label->setText(text);
}

} // namespace

StatusBarView::StatusBarView(QStatusBar* bar, std::function<StatusFigures()> figures)
    : QObject(bar), figures_(std::move(figures)), port_(barLabel(bar, "StatusPort")),
      speed_(barLabel(bar, "StatusSpeed")), state_(barLabel(bar, "StatusState")),
      why_(barLabel(bar, "StatusWhy", 1)), traffic_(barLabel(bar, "StatusTraffic")),
      waiting_(barLabel(bar, "StatusWaiting")), note_(barLabel(bar, "StatusNote")),
      noteGoes_(new QTimer(this)) {
    note_->hide();
    noteGoes_->setSingleShot(true);
    connect(noteGoes_, &QTimer::timeout, this, [this] { setNote(QString()); });
    bar->setSizeGripEnabled(false);
    for (QLabel* count : {traffic_, waiting_}) {
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        count->setFixedHeight(count->sizeHint().height());
    }
}

void StatusBarView::refresh(bool settled) {
    const StatusFigures now = figures_();
    // seen_ moves on even when nothing is shown. With 100 shown, a 200 read 50 ms later is held
    // back; a second 200 equals the one before and shows at once.
    const StatusFigures before = std::exchange(seen_, now);
    if (shownOnce_ && now == shown_)
        return;
    const bool countsOnly = shownOnce_ && now.port == shown_.port && now.device == shown_.device &&
                            now.speed == shown_.speed && now.state == shown_.state;
    if (countsOnly && !settled && now != before && sinceShown_.elapsed() < kCountsIntervalMs)
        return;
    show(now);
}

void StatusBarView::show(const StatusFigures& figures) {
    const StatusTexts texts = statusTexts(figures);
    port_->setText(texts.port);
    speed_->setText(texts.speed);
    const bool newState = shownOnce_ && texts.state != state_->text();
    state_->setText(texts.state);
    why_->setText(texts.why);
    setCountText(traffic_, texts.traffic);
    setCountText(waiting_, texts.waiting);
    showStanding();
    shown_ = figures;
    shownOnce_ = true;
    sinceShown_.start();
    if (newState)
        emit stateChanged(texts.state);
}

void StatusBarView::setNote(const QString& note, int forMs) {
    noteGoes_->stop();
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
    showStanding();
    if (forMs > 0 && !note.isEmpty()) {
        noteGoes_->start(forMs);
        emit noteShown(note);
    }
}

QString StatusBarView::note() const {
    return note_->text();
}

// At the window's width the bar has no room for a note beside the reason and the counts (they run
// to millions): while a note shows, it stands in their place, as Qt's own passing messages do, and
// they are back, up to date, once it goes.
void StatusBarView::showStanding() {
    const bool noted = !note_->text().isEmpty();
    why_->setVisible(!noted);
    traffic_->setVisible(!noted);
    waiting_->setVisible(!noted && !waiting_->text().isEmpty());
}
