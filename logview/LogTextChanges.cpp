/*
 * Turns each catch-up of the log view into accessibility events that tell what text was removed
 * and inserted, and keeps the index of line offsets in step. catchUp brings the index up to the
 * view's lines and starts tracking; from then on linesCaughtUp works out the change from the kept
 * last line and the newly read lines. The old text is taken before insertLines runs, because that
 * overwrites the kept line.
 */
#include "LogTextChanges.h"

#include "LogView.h"

#include <QAccessible>

namespace {

// Units two texts start with alike, never ending between the halves of a surrogate pair.
qsizetype commonPrefix(const QString& a, const QString& b) {
    const qsizetype most = qMin(a.size(), b.size());
    qsizetype same = 0;
    while (same < most && a.at(same) == b.at(same))
        ++same;
    if (same > 0 && same < most && a.at(same - 1).isHighSurrogate())
        --same;
    return same;
}

} // namespace

LogTextChanges::LogTextChanges(LogView* view, LogAccessText* text) : view_(view), text_(text) {
    connect(view, &LogView::linesCaughtUp, this, &LogTextChanges::linesCaughtUp);
}

void LogTextChanges::catchUp() {
    text_->offsets().extendTo(view_->lineCount());
    if (tracking_ || !QAccessible::isActive())
        return;
    tracking_ = true;
    const int lines = text_->offsets().lines();
    lastLine_ = lines > 0 ? text_->lineText(lines - 1) : QString();
}

void LogTextChanges::linesCaughtUp(int unchanged) {
    LogTextOffsets& offsets = text_->offsets();
    const int oldLines = offsets.lines();
    unchanged = qBound(0, unchanged, oldLines);
    if (!tracking_ || !QAccessible::isActive()) {
        // Nobody was told of the text as it was: no announcement, only the index kept right.
        offsets.truncate(unchanged);
        // Makes catchUp read the last line afresh, since the kept copy was not updated here.
        tracking_ = false;
        if (QAccessible::isActive())
            catchUp();
        return;
    }
    if (unchanged == oldLines && unchanged == view_->lineCount())
        return;
    const qint64 oldBase = text_->base();
    Change change;
    // The change starts at the '\n' before the first changed line: with lines "ab" and "cd" and
    // one unchanged, the second starts at 3, so the change is at 2.
    change.at = unchanged > 0 ? offsets.lineStart(unchanged) - 1 : 0;
    change.textKnown = removedText(unchanged, oldLines, &change);
    offsets.truncate(unchanged);
    insertLines(unchanged, &change);
    announce(change, oldBase);
}

bool LogTextChanges::removedText(int unchanged, int oldLines, Change* change) const {
    if (oldLines - unchanged > 1)
        return false; // only the last line's text is kept
    if (oldLines > unchanged)
        change->removed = (unchanged > 0 ? QStringLiteral("\n") : QString()) + lastLine_;
    return change->removed.size() <= kEventTextLimit;
}

void LogTextChanges::insertLines(int unchanged, Change* change) {
    const int lines = view_->lineCount();
    QString& inserted = change->inserted;
    for (int line = unchanged; line < lines; ++line) {
        QString text = text_->lineText(line);
        // Runs even once the text is over the limit, since the index needs the length of each
        // line.
        text_->offsets().append(int(text.size()));
        if (change->textKnown) {
            if (line > 0)
                inserted += u'\n';
            inserted += text;
            if (inserted.size() > kEventTextLimit) {
                change->textKnown = false;
                inserted = QString();
            }
        }
        if (line == lines - 1)
            lastLine_ = std::move(text);
    }
    // No line was added, so the loop kept no text; after a deletion the last line is an earlier
    // one.
    if (lines == unchanged)
        lastLine_ = lines > 0 ? text_->lineText(lines - 1) : QString();
}

void LogTextChanges::announce(const Change& change, qint64 oldBase) {
    const qint64 base = text_->base();
    // Offsets are sent relative to the base, so when it moves the old ones no longer fit and the
    // update is reported from 0.
    if (base != oldBase || change.at < base)
        return announceWithoutText(0);
    if (!change.textKnown)
        return announceWithoutText(int(change.at - base));
    // A last line growing from "ab" to "abc" below another gives "\nab" and "\nabc": three units
    // match, so only "c" is announced, as an insertion.
    const qsizetype same = commonPrefix(change.removed, change.inserted);
    const int at = int(change.at - base + same);
    if (same < change.removed.size()) {
        QAccessibleTextRemoveEvent event(view_, at, change.removed.mid(same));
        QAccessible::updateAccessibility(&event);
    }
    if (same < change.inserted.size()) {
        QAccessibleTextInsertEvent event(view_, at, change.inserted.mid(same));
        event.setCursorPosition(text_->offsetOf(view_->caret()));
        QAccessible::updateAccessibility(&event);
    }
}

void LogTextChanges::announceWithoutText(int at) {
    QAccessibleTextUpdateEvent update(view_, at, QString(), QString());
    QAccessible::updateAccessibility(&update);
    // The bridge sends nothing for an update without text, but tells the caret's move, which
    // makes a screen reader read the line it is on again.
    QAccessibleTextCursorEvent caret(view_, text_->offsetOf(view_->caret()));
    QAccessible::updateAccessibility(&caret);
}
