#pragma once

// The log's text as assistive technologies read it: every line of the store, joined by '\n', each
// as the given function gives it (the view's LogView::lineText: its arrival-time prefix while
// those are shown, then its decoded text), counted in UTF-16 units. Served on demand: a range
// decodes only its own lines, a count decodes nothing.
//
// Offsets are int in Qt and in AT-SPI. Up to `limit` (INT_MAX) characters the text starts with
// the first line, and an offset never moves once its text exists. Past that the text is the
// newest lines that fit in `limit`, from the start of a line, so its offsets slide as lines
// arrive.

#include "LogAccessOffsets.h"
#include "LogView.h"

#include <QString>

#include <climits>
#include <functional>

class LogAccessText {
public:
    // The text of line `line` of the store, as shown.
    using LineText = std::function<QString(int line)>;

    // The text of `store`'s lines, read through `lineText`, their units summed by `units`
    // (both outlive it).
    LogAccessText(const LogStore& store, const LogUnitSums& units, LineText lineText,
                  qint64 limit = INT_MAX);

    // The index under the text; lines are counted in and out through it.
    LogAccessOffsets& offsets() { return offsets_; }
    const LogAccessOffsets& offsets() const { return offsets_; }
    // The decoded text of line `line` (0 <= line < lines counted).
    QString lineText(int line) const { return lineText_(line); }

    // Characters in the text.
    int count() const;
    // The first line in the text (0 until the text passes `limit`).
    int firstLine() const;
    // Where the text starts in the whole log's text.
    qint64 base() const;
    // Characters start .. end-1, clamped to the text; empty when none is left.
    QString text(int start, int end) const;
    // Where line `line` starts and where its text ends (before its '\n'), clamped to the text.
    int lineStart(int line) const;
    int lineEnd(int line) const;
    // The line and column of `offset` (clamped to the text); {0, 0} on an empty log.
    LogView::TextPos positionOf(int offset) const;
    // The offset of `pos`, clamped to the text: 0 for a line before it, the end for one after
    // it, a line's end for a column past it.
    int offsetOf(LogView::TextPos pos) const;

private:
    int exposed(qint64 offset) const;

    LineText lineText_;
    LogAccessOffsets offsets_;
    qint64 limit_;
};
