/*
 * Adds up text lengths per chunk so that a query need not decode lines already told. Each chunk's
 * sums cover an unbroken run of `told` lines from its first, which adding and forgetting both
 * preserve. A query decodes the lines past that run and stores nothing.
 */
#include "LogUnitSums.h"

#include "LogHexDump.h"
#include "LogText.h"

void LogUnitSums::tell(const LogStore::ReadLine& line, int units, int rawUnits) {
    if (size_t(line.chunk) >= chunks_.size())
        chunks_.resize(size_t(line.chunk) + 1);
    Sums& sums = chunks_[size_t(line.chunk)];
    // With `told` at 3, only the line at index 3 of the chunk is taken; a repeat or a gap changes
    // nothing.
    if (line.inChunk != sums.told)
        return;
    sums.units += units;
    sums.rawUnits += rawUnits;
    sums.hexUnits += logHexDump::length(line.bytes.size());
    ++sums.told;
}

void LogUnitSums::forgetLast(const LogStore& store) {
    const int last = store.count() - 1;
    if (last < 0)
        return;
    const int chunk = store.chunkOf(last);
    if (size_t(chunk) >= chunks_.size())
        return;
    Sums& sums = chunks_[size_t(chunk)];
    // Told lines have indexes 0 to told - 1, so this one was never added and must not be
    // subtracted.
    if (last - store.chunkFirstLine(chunk) >= sums.told)
        return;
    const QByteArrayView bytes = store.bytes(last);
    sums.units -= logTextUnits(store.shownText(last, LogTextMode::Styled).bytes());
    sums.rawUnits -= logTextUnits(bytes);
    sums.hexUnits -= logHexDump::length(bytes.size());
    --sums.told;
}

qint64 LogUnitSums::units(const LogStore& store, int chunk, LogTextMode mode) const {
    // A chunk without an entry starts from zero and leaves its lines to the loop.
    const Sums sums = size_t(chunk) < chunks_.size() ? chunks_[size_t(chunk)] : Sums();
    qint64 units = mode == LogTextMode::Hex   ? sums.hexUnits
                   : mode == LogTextMode::Raw ? sums.rawUnits
                                              : sums.units;
    const int first = store.chunkFirstLine(chunk);
    for (int line = first + sums.told; line < first + store.chunkLines(chunk); ++line) {
        const QByteArrayView bytes = store.bytes(line);
        units += mode == LogTextMode::Hex ? logHexDump::length(bytes.size())
                                          : logTextUnits(store.shownText(line, mode).bytes());
    }
    return units;
}
