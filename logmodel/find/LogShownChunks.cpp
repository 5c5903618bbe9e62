/*
 * Gives find a segment's text, straight from the store or from one of two cached copies, and maps
 * offsets for single lines. chunk() picks the source and setMode() empties both copies, so no text
 * outlives a mode change. The offset methods build a fresh LogShownText on each call and don't use
 * the copies.
 */
#include "LogShownChunks.h"

void LogShownChunks::setMode(LogTextMode mode) {
    mode_ = mode;
    for (Copy& copy : copies_)
        copy = Copy();
}

LogChunk LogShownChunks::chunk(int index) const {
    LogChunk stored = stored_.chunk(index);
    if (searchedAsStored(stored))
        return stored;
    Copy* copy = nullptr;
    for (size_t i = 0; i < copies_.size(); ++i) {
        Copy& c = copies_[i];
        // A segment that has grown since it was copied fails these comparisons and is copied anew.
        if (c.index == index && c.lines == stored.lines && c.storedSize == stored.size()) {
            copy = &c;
            // With segments 4 and 9 kept, a hit on 4 leaves 9 to be overwritten at the next miss.
            older_ = 1 - i;
        }
    }
    if (!copy) {
        copy = &copies_[older_];
        older_ = 1 - older_;
        store_.shownChunk(index, copy->text, copy->ends);
        copy->index = index;
        copy->lines = stored.lines;
        copy->storedSize = stored.size();
    }
    stored.text = copy->text.constData();
    stored.ends = copy->ends.data();
    return stored;
}

LogShownText LogShownChunks::lineShows(int line) const {
    return store_.shownText(line, mode_ == LogTextMode::Styled ? mode_ : LogTextMode::Raw);
}

int LogShownChunks::shownByte(int line, int byte) const {
    return int(lineShows(line).shownOffset(byte));
}

int LogShownChunks::rawByte(int line, int shown) const {
    return int(lineShows(line).rawOffset(shown));
}

int LogShownChunks::rawEnd(int line, int shown) const {
    return int(lineShows(line).rawEnd(shown));
}

int LogShownChunks::shownSize(int line) const {
    return int(lineShows(line).bytes().size());
}
