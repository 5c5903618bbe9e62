#include "LogChunks.h"

#include <algorithm>

void LogChunks::forgetRemoved() const {
    const qint64 removed = store_.removedLines() - removed_;
    if (removed > 0) {
        // Of the lines there were when the ends were last written, those from here on may
        // have been removed and others added in their place.
        const qint64 unchanged = lines_ - removed;
        for (const Written& kept : written_) {
            const qint64 lines =
                kept.chunk < store_.chunkCount()
                    ? qMax<qint64>(0, unchanged - store_.chunkFirstLine(kept.chunk))
                    : 0;
            if (kept.ends->size() > size_t(lines))
                kept.ends->resize(size_t(lines));
        }
    }
    lines_ = store_.count();
    removed_ = store_.removedLines();
}

LogChunk LogChunks::chunk(int index) const {
    forgetRemoved();
    auto kept = std::find_if(written_.begin(), written_.end(),
                             [index](const Written& w) { return w.chunk == index; });
    if (kept == written_.end()) {
        if (written_.size() == kKept)
            written_.erase(written_.begin());
        auto ends = std::make_shared<std::vector<quint32>>();
        ends->reserve(size_t(LogStore::kChunkLines)); // never moved while it grows with its chunk
        kept = written_.insert(written_.end(), Written{index, std::move(ends)});
    }
    store_.writeChunkEnds(index, *kept->ends);
    const std::shared_ptr<const std::vector<quint32>> ends = kept->ends;
    return LogChunk{store_.chunkFirstLine(index),  store_.chunkLines(index),
                    store_.chunkText(index),       ends->data(),
                    store_.chunkHidesBytes(index), ends};
}
