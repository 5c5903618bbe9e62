/*
 * Turns a log copy's progress and its end into status bar notes, with the wording kept apart from
 * the signal wiring. A full copy ends in an empty text, which blanks the progress note.
 */
#include "CopyNotes.h"

#include "StatusBarView.h"

#include <QCoreApplication>

namespace {
constexpr int kEndNoteMs = 5000;

QString tr(const char* text) {
    return QCoreApplication::translate("CopyNotes", text);
}
} // namespace

QString copyProgressNote(int percent) {
    return tr("Copying the log: %1 %").arg(percent);
}

QString copyEndNote(LogCopy::End end) {
    switch (end) {
    case LogCopy::End::Copied:
        return QString();
    case LogCopy::End::Cleared:
        return tr("Copy cancelled: LogClear");
    case LogCopy::End::ViewSwitch:
        return tr("Copy cancelled: the view changed");
    case LogCopy::End::CopiedAgain:
        return tr("Earlier copy given up for the new one");
    case LogCopy::End::LinesGone:
        return tr("Copy cancelled: the log changed");
    }
    return QString();
}

// `bar` is the context object of both connections, so they go when either side is destroyed and
// the lambdas can't reach a dead bar.
void showCopyNotes(const LogCopy* copy, StatusBarView* bar) {
    QObject::connect(copy, &LogCopy::progressed, bar,
                     [bar](int percent) { bar->setNote(copyProgressNote(percent)); });
    QObject::connect(copy, &LogCopy::ended, bar,
                     [bar](LogCopy::End end) { bar->setNote(copyEndNote(end), kEndNoteMs); });
}
