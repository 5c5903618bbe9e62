/*
 * Keeps a view's speech object among the view's children.
 */
#include "LogSpeech.h"

#include "LogView.h"

LogSpeech::LogSpeech(LogView* view) : QObject(view) {}

LogSpeech* LogSpeech::of(LogView* view) {
    if (auto* speech = view->findChild<LogSpeech*>(QString(), Qt::FindDirectChildrenOnly))
        return speech;
    // Parented to the view, so later calls find it.
    return new LogSpeech(view);
}
