#pragma once

// Characters, words and sentences of a text, as assistive technologies step through them. Qt's
// own defaults for this (QAccessibleTextInterface::textAtOffset and its siblings) read the whole
// text each time, and in Qt 6.4 never return for a word or a sentence at an offset.
//
// A text is cut into items at splits: every grapheme boundary for characters, every sentence
// boundary for sentences, and for words the starts and ends of words, so a word and the run of
// spaces or signs up to the next word are items in turn (as Qt means its word items).

#include <QAccessible>
#include <QString>

#include <vector>

struct LogAccessItem {
    int start = -1; // -1 for none
    int end = -1;
    bool found() const { return start >= 0; }
};

enum class LogAccessSide { Before, At, After };

// The splits of `text` for `boundary` (CharBoundary, WordBoundary or SentenceBoundary), in
// order, from 0 to text.size(), each once.
std::vector<int> logAccessSplits(const QString& text, QAccessible::TextBoundaryType boundary);

// The item at `offset` (0 <= offset <= the last split), or the one before or after it; none
// when there is no such item (nothing is at the end of the text).
LogAccessItem logAccessItem(const std::vector<int>& splits, int offset, LogAccessSide side);
