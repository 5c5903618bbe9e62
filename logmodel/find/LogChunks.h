#pragma once

// The store's chunks as find scans them whole: a chunk's text as stored with where each of its
// lines ends written out, which the store keeps only as a byte a line (LogLineEnds). The ends
// are written out when a chunk is first asked for and kept for the last four chunks asked; a
// kept one is written on as lines are added to its chunk and cut back as they are removed, so the
// last chunk, asked at every line that arrives, is not written out whole each time.

#include "LogStore.h"

#include <QtGlobal>

#include <memory>
#include <utility>
#include <vector>

// Lines firstLine .. firstLine + lines - 1 of one text, line firstLine + k at
// text[k == 0 ? 0 : ends[k - 1] .. ends[k]). heldEnds keeps the ends alive while the chunk is.
struct LogChunk {
    int firstLine = 0;
    int lines = 0;
    const char* text = nullptr;
    const quint32* ends = nullptr;
    // Whether some byte of it may be hidden (LogStore::chunkHidesBytes).
    bool hidesBytes = false;
    std::shared_ptr<const std::vector<quint32>> heldEnds = nullptr;
    qsizetype size() const { return lines == 0 ? 0 : qsizetype(ends[lines - 1]); }
};

class LogChunks {
public:
    // The chunks of `store`, which outlives them.
    explicit LogChunks(const LogStore& store) : store_(store) {}

    // Chunk `index` as stored, valid until the store next changes.
    LogChunk chunk(int index) const;

private:
    static constexpr size_t kKept = 4;
    struct Written {
        int chunk = -1;
        std::shared_ptr<std::vector<quint32>> ends;
    };
    // Cuts the kept ends back to the lines the store has not removed since they were written.
    void forgetRemoved() const;

    const LogStore& store_;
    mutable std::vector<Written> written_; // the last asked last
    // The store's lines and removals when the kept ends were last brought up to date.
    mutable int lines_ = 0;
    mutable qint64 removed_ = 0;
};
