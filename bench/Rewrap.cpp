/*
 * Times how long the log takes to wrap and paint anew after its width shrinks by 57 pixels, at the
 * end or in the middle. The width is not put back, so a second call starts from the narrower log.
 */
#include "Targets.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>

double rewrapMs(BenchTarget& target, bool fromEnd, bool* atEnd) {
    QAbstractScrollArea* area = target.logArea();
    QScrollBar* bar = area->verticalScrollBar();
    if (!fromEnd) {
        bar->setValue(bar->maximum() / 2);
        // Lets the scrolling finish before the clock starts.
        QCoreApplication::processEvents();
    }
    QElapsedTimer spent;
    spent.start();
    area->resize(area->width() - 57, area->height());
    if (fromEnd)
        target.followEnd();
    QCoreApplication::sendPostedEvents();
    area->viewport()->repaint();
    const double ms = double(spent.nsecsElapsed()) / 1e6;
    *atEnd = bar->value() == bar->maximum();
    return ms;
}
