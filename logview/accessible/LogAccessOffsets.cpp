/*
 * Turns lines into 64-bit offsets and back with two levels of running sums: chunkStarts_ has where
 * chunks start, and lineEnds_ where the lines of a single chunk, summedChunk_, end. Both are
 * filled as const questions need them, so a question about another chunk's lines drops the line
 * sums and starts them over. extendTo and truncate move the counted range and store its length,
 * which later questions rely on.
 */
#include "LogAccessOffsets.h"

#include "LogHexDump.h"
#include "LogText.h"

#include <algorithm>

LogAccessOffsets::LogAccessOffsets(const LogStore& store, const LogUnitSums& units)
    : store_(store), units_(units), shown_(store) {}

void LogAccessOffsets::setMode(LogTextMode mode) {
    if (mode == shown_.mode())
        return;
    // The stored sums all depend on the mode, so none survives; lines() stays 0 until extendTo is
    // called again.
    truncate(0);
    shown_.setMode(mode);
}

void LogAccessOffsets::setArrivalPrefix(int units) {
    if (units == prefix_)
        return;
    truncate(0);
    prefix_ = units;
}

void LogAccessOffsets::extendTo(int lines) {
    lines = qMin(lines, store_.count());
    if (lines <= lines_)
        return;
    lines_ = lines;
    // The last line has no '\n' after it: lines of 3 and 5 units span 4 + 6 = 10, and the length
    // is 9.
    length_ = spanEnd(lines_ - 1) - 1;
}

void LogAccessOffsets::truncate(int lines) {
    if (lines >= lines_)
        return;
    lines_ = qMax(0, lines);
    if (lines_ == 0) {
        // chunkStart reads back(), so the entry for chunk 0, which is 0, must stay.
        chunkStarts_.resize(1);
        summedChunk_ = -1;
        lineEnds_.clear();
        length_ = 0;
        return;
    }
    // The chunk of the last line kept starts where it did; the ones after it changed.
    const int chunk = store_.chunkOf(lines_ - 1);
    chunkStarts_.resize(qMin(chunkStarts_.size(), size_t(chunk) + 1));
    if (summedChunk_ > chunk) {
        summedChunk_ = -1;
        lineEnds_.clear();
    } else if (summedChunk_ == chunk) {
        const size_t kept = size_t(lines_ - store_.chunkFirstLine(chunk));
        // Fewer lines may be summed than are kept, and a plain resize would then add ends of 0.
        lineEnds_.resize(qMin(lineEnds_.size(), kept));
    }
    length_ = spanEnd(lines_ - 1) - 1;
}

qint64 LogAccessOffsets::chunkSpan(int chunk) const {
    return units_.units(store_, chunk, shown_.mode()) +
           qint64(store_.arrivedLines(chunk)) * prefix_ + store_.chunkLines(chunk);
}

qint64 LogAccessOffsets::chunkStart(int chunk) const {
    // Entry k is entry k - 1 plus the span of chunk k - 1, worked out once and kept until truncate
    // drops it.
    while (chunkStarts_.size() <= size_t(chunk)) {
        const int before = int(chunkStarts_.size()) - 1;
        chunkStarts_.push_back(chunkStarts_.back() + chunkSpan(before));
    }
    return chunkStarts_[size_t(chunk)];
}

void LogAccessOffsets::sumLines(int chunk, int lines) const {
    if (summedChunk_ != chunk) {
        summedChunk_ = chunk;
        lineEnds_.clear();
    }
    const LogChunk c = shown_.chunk(chunk);
    // Summing goes on where it stopped: with ends 4 and 10 stored, k is 2, and a third line of 2
    // units without a prefix adds 13.
    int k = int(lineEnds_.size());
    if (k >= lines)
        return;
    qint64 end = k == 0 ? 0 : lineEnds_.back();
    const int prefix = prefix_;
    const bool dumps = shown_.mode() == LogTextMode::Hex;
    store_.forEachLength(c.firstLine + k, c.firstLine + lines, [&](qsizetype bytes, bool arrived) {
        const quint32 from = k == 0 ? 0 : c.ends[k - 1];
        const qint64 units = dumps ? logHexDump::length(bytes)
                                   : logTextUnits(QByteArrayView(c.text + from, c.ends[k] - from));
        end += units + (arrived ? prefix : 0) + 1;
        lineEnds_.push_back(end);
        ++k;
    });
}

qint64 LogAccessOffsets::spanEnd(int line) const {
    const int chunk = store_.chunkOf(line);
    const int inChunk = line - store_.chunkFirstLine(chunk);
    const qint64 start = chunkStart(chunk);
    // A whole chunk of counted lines spans what is summed for it.
    if (inChunk == store_.chunkLines(chunk) - 1)
        return start + chunkSpan(chunk);
    // This also serves the last counted line when its chunk has gained lines since, as the chunk's
    // sum would include those.
    sumLines(chunk, inChunk + 1);
    return start + lineEnds_[size_t(inChunk)];
}

int LogAccessOffsets::lineAt(qint64 offset) const {
    const int lastChunk = store_.chunkOf(lines_ - 1);
    chunkStart(lastChunk);
    // The chunk before the first one that starts after the offset holds it: with starts 0, 100 and
    // 250, offset 100 is in chunk 1.
    const auto after =
        std::upper_bound(chunkStarts_.begin(), chunkStarts_.begin() + lastChunk + 1, offset);
    const int chunk = int(after - chunkStarts_.begin()) - 1;
    const int firstLine = store_.chunkFirstLine(chunk);
    const int counted = qMin(store_.chunkLines(chunk), lines_ - firstLine);
    const qint64 inChunk = offset - chunkStarts_[size_t(chunk)];
    if (summedChunk_ != chunk)
        sumLines(chunk, 0);
    // The lines are summed a batch at a time, as far as the offset and not much further.
    while (lineEnds_.empty() || lineEnds_.back() <= inChunk) {
        // When all counted lines but the last end at or before the offset, the last one holds it
        // and need not be summed. This is also how length() gets its line.
        if (int(lineEnds_.size()) >= counted - 1)
            return firstLine + counted - 1;
        sumLines(chunk, qMin(counted - 1, int(lineEnds_.size()) + kSumBatch));
    }
    const auto end = std::upper_bound(lineEnds_.begin(), lineEnds_.end(), inChunk);
    return firstLine + int(end - lineEnds_.begin());
}

int LogAccessOffsets::firstLineFrom(qint64 offset) const {
    if (offset <= 0)
        return 0;
    if (lines_ == 0 || offset > length())
        return lines_;
    const int line = lineAt(offset);
    return lineStart(line) >= offset ? line : line + 1;
}
