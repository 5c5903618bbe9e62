#include "LogAccessChanges.h"

#include "LogArrival.h"
#include "LogView.h"

#include <QAccessible>

namespace {

// Units two texts start with alike, never ending between the halves of a surrogate pair.
qsizetype commonPrefix(const QString& a, const QString& b) {
    const qsizetype most = qMin(a.size(), b.size());
    qsizetype same = 0;
    while (same < most && a.at(same) == b.at(same))
        ++same;
    if (same > 0 && a.at(same - 1).isHighSurrogate())
        --same;
    return same;
}

} // namespace

LogAccessChanges::LogAccessChanges(LogView* view, LogAccessText* text) : view_(view), text_(text) {
    connect(view, &LogView::linesCaughtUp, this, &LogAccessChanges::linesCaughtUp);
}

int LogAccessChanges::arrivalPrefix() const {
    return view_->arrivalTimesShown() ? kArrivalPrefixLength : 0;
}

void LogAccessChanges::catchUp() {
    text_->offsets().setArrivalPrefix(arrivalPrefix());
    text_->offsets().setMode(view_->textMode());
    text_->offsets().extendTo(view_->lineCount());
    if (tracking_ || !QAccessible::isActive())
        return;
    tracking_ = true;
    const int lines = text_->offsets().lines();
    lastLine_ = lines > 0 ? text_->lineText(lines - 1) : QString();
    toldBase_ = text_->base();
}

void LogAccessChanges::linesCaughtUp(int unchanged) {
    LogAccessOffsets& offsets = text_->offsets();
    const int oldLines = offsets.lines();
    unchanged = qBound(0, unchanged, oldLines);
    if (!tracking_ || !QAccessible::isActive()) {
        // Nobody was told of the text as it was: no announcement, only the index kept right.
        offsets.truncate(unchanged);
        offsets.setArrivalPrefix(arrivalPrefix());
        offsets.setMode(view_->textMode());
        tracking_ = false;
        if (QAccessible::isActive())
            catchUp();
        return;
    }
    if (unchanged == oldLines && unchanged == view_->lineCount())
        return;
    const qint64 oldBase = toldBase_;
    // One change kept from tick to tick: its buffers keep their room, so a tick's text does not
    // take fresh pages from the system each time.
    Change& change = change_;
    change.removed.resize(0);
    change.inserted.resize(0);
    // From the '\n' before the first changed line, which is part of that line's change.
    change.at = unchanged > 0 ? offsets.lineStart(unchanged) - 1 : 0;
    const int removedLines = oldLines - unchanged;
    change.textKnown = removedLines <= 1; // only the last line's text is kept
    offsets.truncate(unchanged);
    offsets.setArrivalPrefix(arrivalPrefix());
    offsets.setMode(view_->textMode());
    insertLines(unchanged, removedLines == 1, &change);
    announce(change, oldBase);
}

void LogAccessChanges::insertLines(int unchanged, bool lastReplaced, Change* change) {
    const int lines = view_->lineCount();
    const QString oldLast = lastReplaced ? lastLine_ : QString();
    text_->offsets().extendTo(lines);
    QString& inserted = change->inserted;
    // Lines are decoded only while their text is carried: a whole log told without its text
    // (every time stamp shown, a long log at once) decodes no line but the last.
    bool lastKept = false;
    for (int line = unchanged; line < lines && change->textKnown; ++line) {
        QString text = text_->lineText(line);
        if (line == unchanged && lastReplaced) {
            replaceLast(oldLast, text, line > 0, change);
        } else {
            if (line > 0)
                inserted += u'\n';
            inserted += text;
        }
        if (inserted.size() > kEventTextLimit) {
            change->textKnown = false;
            inserted.resize(0);
            inserted.squeeze();
        }
        if (line == lines - 1) {
            lastLine_ = std::move(text);
            lastKept = true;
        }
    }
    if (lines > unchanged && !lastKept)
        lastLine_ = text_->lineText(lines - 1);
    if (lines == unchanged) {
        // The last line went with the '\n' before it, and no line came.
        if (lastReplaced)
            change->removed = (unchanged > 0 ? QStringLiteral("\n") : QString()) + oldLast;
        lastLine_ = lines > 0 ? text_->lineText(lines - 1) : QString();
    }
}

void LogAccessChanges::replaceLast(const QString& old, const QString& text, bool afterNewline,
                                   Change* change) {
    // What the new text starts with alike was told already: the growing line changes only its
    // tail, and the '\n' before it stays.
    const qsizetype keep = commonPrefix(old, text);
    change->at += (afterNewline ? 1 : 0) + keep;
    change->removed = old.mid(keep);
    change->inserted += QStringView(text).mid(keep);
}

void LogAccessChanges::announce(const Change& change, qint64 oldBase) {
    const qint64 base = text_->base();
    toldBase_ = base;
    if (base != oldBase || change.at < base)
        return announceWithoutText(0);
    if (!change.textKnown || change.removed.size() > kEventTextLimit)
        return announceWithoutText(int(change.at - base));
    const int at = int(change.at - base);
    if (!change.removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(view_, at, change.removed);
        QAccessible::updateAccessibility(&event);
    }
    if (!change.inserted.isEmpty()) {
        QAccessibleTextInsertEvent event(view_, at, change.inserted);
        event.setCursorPosition(text_->offsetOf(view_->caret()));
        QAccessible::updateAccessibility(&event);
    }
}

void LogAccessChanges::announceWithoutText(int at) {
    QAccessibleTextUpdateEvent update(view_, at, QString(), QString());
    QAccessible::updateAccessibility(&update);
    // The bridge sends nothing for an update without text, but tells the caret's move, which
    // makes a screen reader read the line it is on again.
    QAccessibleTextCursorEvent caret(view_, text_->offsetOf(view_->caret()));
    QAccessible::updateAccessibility(&caret);
}
