/*
 * Stores a shown and a raw code per line in fixed-size blocks, where an empty raw column means the
 * raw codes equal the shown ones. The first differing code fills that column, and from then on
 * pushes, pops and sets keep both columns in step.
 */
#include "LogWidthCodes.h"

void LogWidthCodes::push(quint16 code, quint16 rawCode) {
    if (count_ % kBlockLines == 0) {
        blocks_.emplace_back();
        blocks_.back().widths.reserve(kBlockLines); // a full block holds its lines and no more
    }
    Block& last = blocks_.back();
    const bool apart = !last.rawWidths.empty();
    last.widths.push(code);
    if (apart) {
        last.rawWidths.push(rawCode);
    } else if (rawCode != code) {
        // The shown code is already pushed, so the copy has this line too and only its last entry
        // changes.
        keepRawApart(last);
        last.rawWidths.set(last.widths.size() - 1, rawCode);
    }
    ++count_;
}

void LogWidthCodes::keepRawApart(Block& block) {
    block.rawWidths = block.widths; // until now every line's raw code was its shown one
    block.rawWidths.reserve(kBlockLines);
}

void LogWidthCodes::popBack() {
    if (count_ == 0)
        return;
    Block& last = blocks_.back();
    last.widths.popBack();
    if (!last.rawWidths.empty())
        last.rawWidths.popBack();
    // Going from 4097 lines to 4096 empties the second block, which goes too, as the next push
    // opens a new one.
    if (--count_ % kBlockLines == 0)
        blocks_.pop_back();
}

void LogWidthCodes::clear() {
    blocks_.clear();
    count_ = 0;
}

void LogWidthCodes::set(int line, quint16 code, quint16 rawCode) {
    Block& at = blocks_[size_t(line / kBlockLines)];
    if (at.rawWidths.empty() && rawCode != code)
        keepRawApart(at);
    at.widths.set(inBlock(line), code);
    if (!at.rawWidths.empty())
        at.rawWidths.set(inBlock(line), rawCode);
}

LogWidthCodes::Reader::Reader(const LogWidthCodes& codes, int line, bool raw)
    : codes_(codes), raw_(raw) {
    // At count() there may be no block to enter.
    if (line < codes.count())
        enter(line / kBlockLines, inBlock(line));
}
