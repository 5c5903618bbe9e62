/*
 * Shows a rounded button over the corner of the log's viewport with the number of new lines.
 * setNewLines() drives it: a changed count sets the text, then the size and place, then shows it,
 * and zero hides it. While visible it is placed again when the viewport is resized or its own font
 * changes.
 */
#include "LogNewLinesCue.h"

#include <QEvent>
#include <QPainter>

namespace {
constexpr int kGap = 8;     // from the viewport's edges
constexpr int kPadding = 6; // around the text
} // namespace

LogNewLinesCue::LogNewLinesCue(QWidget* log, QWidget* viewport)
    : QAbstractButton(viewport), log_(log) {
    setObjectName(QStringLiteral("NewLinesCue"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(tr("Go to the end of the log (Ctrl+End)"));
    // A child widget gets no event of its own when its parent is resized, so the viewport's events
    // are watched.
    viewport->installEventFilter(this);
    hide();
}

void LogNewLinesCue::setNewLines(int lines) {
    if (lines == lines_)
        return;
    lines_ = lines;
    if (lines_ <= 0) {
        hide();
        return;
    }
    const QString count = lines_ == 1 ? tr("1 new line") : tr("%1 new lines").arg(lines_);
    // The arrow stays out of `count`, so the accessible name below is words only.
    setText(count + QStringLiteral(" \u2193"));
    setAccessibleName(tr("%1, go to the end").arg(count));
    place();
    show();
}

QSize LogNewLinesCue::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    // Text 100 wide and 16 high gives 124 by 28: the sides get twice the padding to clear the
    // rounded ends.
    return QSize(metrics.horizontalAdvance(text()) + 4 * kPadding, metrics.height() + 2 * kPadding);
}

void LogNewLinesCue::place() {
    const QWidget* viewport = parentWidget();
    const QSize size = sizeHint();
    setGeometry(viewport->width() - size.width() - kGap, viewport->height() - size.height() - kGap,
                size.width(), size.height());
}

bool LogNewLinesCue::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QAbstractButton::eventFilter(watched, event);
}

void LogNewLinesCue::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange && isVisible())
        place();
}

void LogNewLinesCue::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = log_->palette();
    // Half a pixel in, the one-pixel outline falls on whole pixels and is not cut off at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    painter.setPen(Qt::NoPen);
    // The log's background goes under the highlight, so a partly transparent selection colour
    // looks as it does in the log.
    painter.setBrush(colours.brush(QPalette::Base));
    painter.drawRoundedRect(box, radius, radius);
    painter.setBrush(colours.brush(QPalette::Highlight));
    painter.setPen(QPen(colours.color(isDown() ? QPalette::HighlightedText : QPalette::Text), 1));
    painter.drawRoundedRect(box, radius, radius);
    painter.setPen(colours.color(QPalette::HighlightedText));
    painter.drawText(rect(), Qt::AlignCenter, text());
}
