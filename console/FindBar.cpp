#include "FindBar.h"

#include "CaretRest.h"
#include "LogView.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace {
// A search still under way this long after the key shows "Searching...".
constexpr int kSearchingCueMs = 150;

QToolButton* barButton(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setAccessibleName(text);
    button->setAutoRaise(true);
    return button;
}
} // namespace

FindBar::FindBar(LogView* log, QWidget* parent)
    : QWidget(parent), log_(log), find_(log->model()), field_(new QLineEdit(this)),
      status_(new QLabel(field_)),
      previous_(barButton(this, "FindPrevious", tr("Previous"), tr("Previous match (Shift+F3)"))),
      next_(barButton(this, "FindNext", tr("Next"), tr("Next match (F3)"))),
      matchCase_(new QCheckBox(tr("Match case"), this)), wrapped_(new QLabel(this)),
      close_(barButton(this, "FindClose", tr("Close"), tr("Close the find bar (Escape)"))),
      searchingCue_(new QTimer(this)) {
    setObjectName(QStringLiteral("FindBar"));
    setAttribute(Qt::WA_StyledBackground);
    field_->setObjectName(QStringLiteral("FindText"));
    field_->setPlaceholderText(tr("Find in the log"));
    field_->setAccessibleName(tr("Find"));
    field_->setClearButtonEnabled(false);
    field_->installEventFilter(this);
    new CaretRest(field_); // a find bar left open wakes nothing once its caret rests
    status_->setObjectName(QStringLiteral("FindStatus"));
    status_->setAttribute(Qt::WA_TransparentForMouseEvents);
    matchCase_->setObjectName(QStringLiteral("MatchCase"));
    wrapped_->setObjectName(QStringLiteral("FindWrapped"));
    searchingCue_->setSingleShot(true);
    searchingCue_->setInterval(kSearchingCueMs);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);
    row->addWidget(field_, 1);
    row->addWidget(previous_);
    row->addWidget(next_);
    row->addWidget(matchCase_);
    row->addWidget(wrapped_, 1);
    row->addWidget(close_);
    field_->setMinimumWidth(260);

    connect(field_, &QLineEdit::textEdited, this, &FindBar::patternChanged);
    connect(matchCase_, &QCheckBox::toggled, this, &FindBar::patternChanged);
    connect(previous_, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(next_, &QToolButton::clicked, this, &FindBar::findNext);
    connect(close_, &QToolButton::clicked, this, &FindBar::dismiss);
    connect(&find_, &LogFind::found, this, &FindBar::onFound);
    connect(&find_, &LogFind::notFound, this, &FindBar::onNotFound);
    connect(&find_, &LogFind::countChanged, this, &FindBar::showStatus);
    connect(log_->model(), &LogModel::linesRemoved, this, &FindBar::onLinesRemoved);
    connect(searchingCue_, &QTimer::timeout, this, [this] {
        if (find_.searching())
            status_->setText(tr("Searching\u2026"));
        placeStatus();
    });
    hide();
}

void FindBar::open() {
    if (isVisible()) {
        focusField();
        return;
    }
    fromEnd_ = log_->followsEnd();
    LogView::TextPos origin = log_->caret();
    // A caret the user cannot see is no place to start from: the top of the screen is.
    if (!fromEnd_ && log_->characterRect(origin).isEmpty()) {
        int first = 0;
        int last = 0;
        log_->visibleLines(&first, &last);
        origin = LogView::TextPos{first, 0};
    }
    originLine_ = origin.line;
    originByte_ = log_->byteOfPosition(origin);
    show();
    focusField();
    if (!field_->text().isEmpty())
        patternChanged();
}

// The field selects its text itself when it gets the focus by a shortcut, but tells a screen
// reader of that selection before it tells of the focus, and Orca then says nothing of the field.
// Given the focus for no such reason, the field takes it as it is, and the selection comes after.
void FindBar::focusField() {
    field_->setFocus(Qt::OtherFocusReason);
    field_->selectAll();
}

void FindBar::dismiss() {
    // The empty pattern makes search() and showStatus() treat the bar as inactive, while field_
    // keeps its text for the next open().
    find_.setPattern(LogPattern());
    searchingCue_->stop();
    log_->setHighlight(LogPattern());
    hide();
    log_->setFocus(Qt::OtherFocusReason);
}

void FindBar::patternChanged() {
    const LogPattern pattern(field_->text(), matchCase_->isChecked());
    log_->setHighlight(pattern);
    find_.setPattern(pattern);
    // The old match belongs to the old pattern; it goes before showStatus() runs, so that its
    // index is not looked up among the new matches.
    current_ = LogMatch();
    notFound_ = false;
    countShown_ = false;
    wrapped_->clear();
    showStatus();
    if (!pattern.isEmpty())
        firstSearch();
}

void FindBar::firstSearch() {
    forward_ = !fromEnd_;
    // Lines count from 0, so in a log of 5 lines the position (5, 0) lies just after all the text
    // and the last line is within reach.
    if (fromEnd_)
        find_.findPrevious(log_->lineCount(), 0);
    else
        find_.findNext(originLine_, originByte_);
    searchingCue_->start();
}

void FindBar::search(bool forward) {
    // open() searches for a text left in the field before it returns, so the pattern tested next
    // is already the current one.
    if (isHidden())
        open();
    if (find_.pattern().isEmpty())
        return;
    // With neither a match nor a selection there is nothing to go on from, so the origin noted by
    // open() serves again.
    if (!current_.isValid() && !log_->hasSelection())
        return firstSearch();
    // From the selection, wherever the user put it since.
    const LogView::TextPos a = log_->anchor();
    const LogView::TextPos c = log_->caret();
    // The caret may stand at either end of the selection. With columns 4 to 7 of a line selected,
    // next starts at 7 and previous at 4, so the selected match is not simply found again.
    const LogView::TextPos from = forward ? qMax(a, c) : qMin(a, c);
    forward_ = forward;
    if (forward)
        find_.findNext(from.line, log_->byteOfPosition(from));
    else
        find_.findPrevious(from.line, log_->byteOfPosition(from));
    searchingCue_->start();
}

void FindBar::findNext() {
    search(true);
}

void FindBar::findPrevious() {
    search(false);
}

void FindBar::onFound(const LogMatch& match, bool wrapped) {
    searchingCue_->stop();
    current_ = match;
    notFound_ = false;
    log_->setSelection(log_->positionOfByte(match.line, match.start),
                       log_->positionOfByte(match.line, match.end));
    // forward_ still holds the direction of the search that has just ended: one going down wraps
    // to the top, one going up to the bottom.
    wrapped_->setText(!wrapped   ? QString()
                      : forward_ ? tr("Continued from the top")
                                 : tr("Continued from the bottom"));
    showStatus();
}

void FindBar::onNotFound() {
    searchingCue_->stop();
    current_ = LogMatch();
    notFound_ = true;
    wrapped_->clear();
    // With current_ invalid and no selection left, the next Enter or F3 goes through firstSearch()
    // again.
    log_->clearSelection();
    showStatus();
}

// The count follows by itself (LogFind::countChanged); only a match that went is let go here.
void FindBar::onLinesRemoved(int first) {
    if (current_.line < first)
        return;
    current_ = LogMatch();
    showStatus();
}

QString FindBar::status() const {
    return status_->text();
}

QString FindBar::wrapCue() const {
    return wrapped_->text();
}

void FindBar::showStatus() {
    const bool active = !find_.pattern().isEmpty();
    const qint64 count = active ? find_.count() : -1;
    QString text;
    if (active && current_.isValid()) {
        // While a segment just filled is being counted, the figures shown stay until it is.
        if (count < 0 && countShown_)
            return;
        const qint64 index = count < 0 ? -1 : find_.indexOf(current_);
        if (index >= 0)
            text = tr("%1 of %2").arg(index + 1).arg(qMax(count, index + 1));
    } else if (active && count > 0 && !find_.searching()) {
        text = count == 1 ? tr("1 match") : tr("%1 matches").arg(count);
    } else if (active && (notFound_ || (count == 0 && !find_.searching()))) {
        text = tr("No matches");
    }
    countShown_ = count >= 0;
    if (text == status_->text())
        return;
    status_->setText(text);
    // Screen readers say what the field says (Qt tells them of the change).
    field_->setAccessibleDescription(text);
    placeStatus();
    emit statusChanged(text);
}

// The status sits inside the field at its right end; the typed text stops short of it.
void FindBar::placeStatus() {
    // No layout manages the label, so its size and place are set by hand. A label 50 wide in a
    // field 300 wide goes to x = 244, and the text margin becomes 62, a gap on each side of the
    // label.
    status_->adjustSize();
    const int gap = 6;
    const QSize size = status_->sizeHint();
    status_->move(field_->width() - size.width() - gap, (field_->height() - size.height()) / 2);
    field_->setTextMargins(0, 0, status_->text().isEmpty() ? 0 : size.width() + 2 * gap, 0);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::Resize)
        placeStatus();
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            key->modifiers() & Qt::ShiftModifier ? findPrevious() : findNext();
            // Returning true keeps the key from the field and from the widgets above it, so one
            // press causes one search.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            dismiss();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    // Escape reaches this handler from the bar's other children when they leave it unhandled; the
    // field's own is taken in eventFilter().
    if (event->key() == Qt::Key_Escape)
        return dismiss();
    QWidget::keyPressEvent(event);
}
