#include "LogAccessChanges.h"

#include "LogArrival.h"
#include "LogSpeech.h"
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

LogAccessChanges::LogAccessChanges(LogView* view, LogAccessText* text)
    : view_(view), text_(text), news_([this] { newsDue(); }) {
    connect(view->model(), &LogModel::linesCaughtUp, this, &LogAccessChanges::linesCaughtUp);
}

int LogAccessChanges::arrivalPrefix() const {
    return view_->arrivalTimesShown() ? kArrivalPrefixLength : 0;
}

bool LogAccessChanges::following() const {
    const LogAccessOffsets& offsets = text_->offsets();
    const int lines = offsets.lines();
    if (!view_->followsEnd() || lines == 0)
        return view_->followsEnd();
    const LogView::TextPos caret = view_->caret();
    return caret.line == lines - 1 && caret.column >= offsets.lineLength(lines - 1);
}

bool LogAccessChanges::spoken() const {
    return LogSpeech::of(view_)->newLinesSpoken();
}

int LogAccessChanges::heldCaret() const {
    // Only once lines were spoken: a screen reader then checks that they end at the caret.
    return heldFrom_ >= 0 && spokenLast_ ? qMin(toldCaret_, text_->count()) : -1;
}

void LogAccessChanges::catchUp() {
    text_->offsets().setArrivalPrefix(arrivalPrefix());
    text_->offsets().setMode(view_->textMode());
    text_->offsets().extendTo(view_->lineCount());
    if (tracking_ && heldFrom_ >= 0 && !(following() && spoken()))
        tellHeld(following() ? Telling::Silent : Telling::Text);
    if (tracking_ || !QAccessible::isActive())
        return;
    tracking_ = true;
    const int lines = text_->offsets().lines();
    lastLine_ = lines > 0 ? text_->lineText(lines - 1) : QString();
    toldBase_ = text_->base();
    toldCaret_ = text_->offsetOf(view_->caret());
    newFrom_ = lines;
    heldFrom_ = -1;
}

void LogAccessChanges::linesCaughtUp(int unchanged) {
    LogAccessOffsets& offsets = text_->offsets();
    const int oldLines = offsets.lines();
    unchanged = qBound(0, unchanged, oldLines);
    // Every line shows anew (time stamps, raw, hex): nothing arrived that is to be spoken.
    const bool retold =
        offsets.arrivalPrefix() != arrivalPrefix() || offsets.mode() != view_->textMode();
    if (!tracking_ || !QAccessible::isActive()) {
        // Nobody was told of the text as it was: no announcement, only the index kept right.
        offsets.truncate(unchanged);
        offsets.setArrivalPrefix(arrivalPrefix());
        offsets.setMode(view_->textMode());
        tracking_ = false;
        news_.clear();
        if (QAccessible::isActive())
            catchUp();
        return;
    }
    if (unchanged == oldLines && unchanged == view_->lineCount())
        return;
    if (retold)
        unchanged = 0;
    if (heldFrom_ < 0)
        heldLines_ = oldLines;
    heldFrom_ = heldFrom_ < 0 ? unchanged : qMin(heldFrom_, unchanged);
    offsets.truncate(unchanged);
    offsets.setArrivalPrefix(arrivalPrefix());
    offsets.setMode(view_->textMode());
    offsets.extendTo(view_->lineCount());
    noteNews(unchanged, retold);
    if (following() && spoken() && news_.waiting())
        return; // told once the board pauses
    tellHeld(following() ? Telling::Silent : Telling::Text);
}

void LogAccessChanges::noteNews(int unchanged, bool retold) {
    const int lines = text_->offsets().lines();
    newFrom_ = qMin(newFrom_, unchanged);
    // Lines that arrive while the user reads higher up in the log are not news once the user is
    // back; elsewhere in the window (typing a command) they are, wherever the log's caret was left.
    if (retold || !spoken() || (view_->hasFocus() && !following()))
        newFrom_ = lines;
    if (newFrom_ < lines)
        news_.arrived();
    else
        news_.clear();
}

void LogAccessChanges::tellHeld(Telling telling) {
    if (heldFrom_ < 0)
        return;
    const int unchanged = heldFrom_;
    const int oldLines = heldLines_;
    heldFrom_ = -1;
    spokenLast_ = false;
    if (telling != Telling::Text)
        return tellHeldAsSpoken(unchanged, telling == Telling::Spoken);
    LogAccessOffsets& offsets = text_->offsets();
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
    insertLines(unchanged, removedLines == 1, &change);
    announce(change, oldBase);
    toldCaret_ = text_->offsetOf(view_->caret());
}

void LogAccessChanges::tellHeldAsSpoken(int unchanged, bool speak) {
    const LogAccessOffsets& offsets = text_->offsets();
    const int lines = offsets.lines();
    const qint64 base = text_->base();
    const qint64 at = unchanged > 0 ? offsets.lineStart(unchanged) - 1 : 0;
    const int from = base != toldBase_ || at < base ? 0 : int(at - base);
    toldBase_ = base;
    lastLine_ = lines > 0 ? text_->lineText(lines - 1) : QString();
    toldCaret_ = text_->count();
    // Everything from the first change on, without its text: nothing a screen reader speaks.
    QAccessibleTextUpdateEvent update(view_, from, QString(), QString());
    QAccessible::updateAccessibility(&update);
    if (!speak || newFrom_ >= lines)
        return;
    // The newest lines as a terminal's output: from a line's start to the caret at the end.
    const int start = text_->lineStart(LogAccessNews::firstSpoken(*text_, newFrom_));
    const QString said = text_->text(start, toldCaret_);
    if (said.isEmpty())
        return;
    QAccessibleTextInsertEvent insert(view_, start, said);
    insert.setCursorPosition(toldCaret_);
    QAccessible::updateAccessibility(&insert);
    spokenLast_ = true;
}

void LogAccessChanges::newsDue() {
    if (!tracking_ || !QAccessible::isActive())
        return;
    view_->flush(); // what is spoken is the log as it is
    if (heldFrom_ >= 0)
        tellHeld(following() ? (spoken() ? Telling::Spoken : Telling::Silent) : Telling::Text);
    const int lines = text_->offsets().lines();
    if (!view_->hasFocus() && spoken() && newFrom_ < lines) {
        const int start = text_->lineStart(LogAccessNews::firstSpoken(*text_, newFrom_));
        const QString said = text_->text(start, text_->count()).trimmed();
        if (!said.isEmpty())
            emit LogSpeech::of(view_)->sayElsewhere(said);
    }
    newFrom_ = lines;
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
