#pragma once

// The store's segments as find searches them: as they show. A segment none of whose bytes is hidden
// (no ESC in it), or any segment while the log shows lines raw or as dumps, is searched as stored;
// another is searched in a copy without its hidden bytes, made when asked and kept while it is
// asked again, so a match may span a style change inside a word. Offsets in a line count what it
// shows; shownByte and the raw ones turn them into bytes as stored and back.

#include "LogChunks.h"
#include "LogShownText.h"
#include "LogStore.h"

#include <QByteArray>

#include <array>
#include <vector>

class LogShownChunks {
public:
    explicit LogShownChunks(const LogStore& store) : store_(store), stored_(store) {}

    // How the log shows its lines; the copies made go.
    void setMode(LogTextMode mode);
    LogTextMode mode() const { return mode_; }

    // Segment `index` as it shows, valid until the next call or until the store changes.
    LogChunk chunk(int index) const;
    // Segment `index` as stored, whatever the mode.
    LogChunk stored(int index) const { return stored_.chunk(index); }
    // Where byte `byte` of line `line` as stored shows in what the line shows, and back: the
    // byte that shown byte `shown` is, and where a stretch of shown bytes that ends at `shown`
    // ends.
    int shownByte(int line, int byte) const;
    int rawByte(int line, int shown) const;
    int rawEnd(int line, int shown) const;
    // Bytes the line shows.
    int shownSize(int line) const;

private:
    struct Copy {
        int index = -1;
        int lines = 0;
        qsizetype storedSize = 0;
        QByteArray text;
        std::vector<quint32> ends;
    };
    bool searchedAsStored(const LogChunk& chunk) const {
        return mode_ != LogTextMode::Styled || !chunk.hidesBytes;
    }
    LogShownText lineShows(int line) const;

    const LogStore& store_;
    LogChunks stored_;
    LogTextMode mode_ = LogTextMode::Styled;
    // The copies last asked for: find's search and its count each work through one.
    mutable std::array<Copy, 2> copies_;
    mutable size_t older_ = 0;
};
