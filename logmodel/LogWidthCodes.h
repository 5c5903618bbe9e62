#pragma once

// The display-width code of each line of the log (LogLine::measure), of its text as shown and of
// its bytes shown raw, as measuring found them: what the row count and the layout read of every
// line without laying it out. Kept in blocks of 4096 lines, a byte a line for nearly every line
// (LogByteColumn); the raw codes of a block are kept apart only once some line's differs from
// its shown one, which in most logs none does. Lines are added and removed at the end; a code may
// be set again in any order (a font that measures differently).

#include "LogByteColumn.h"

#include <QtGlobal>

#include <vector>

class LogWidthCodes {
public:
    static constexpr int kBlockLines = 4096;

    int count() const { return count_; }
    void push(quint16 code, quint16 rawCode);
    void popBack();
    void clear();
    // Line `line` (0 <= line < count()).
    quint16 code(int line) const { return block(line).widths.at(inBlock(line)); }
    quint16 rawCode(int line) const { return block(line).rawColumn().at(inBlock(line)); }
    void set(int line, quint16 code, quint16 rawCode);

    // Reads the shown codes, or the raw ones, of lines from `line` on, in order, one look a line.
    class Reader {
    public:
        Reader(const LogWidthCodes& codes, int line, bool raw);
        quint16 next() {
            if (left_ == 0)
                enter(block_ + 1, 0);
            --left_;
            return column_.next();
        }

    private:
        void enter(int block, size_t k);
        const LogWidthCodes& codes_;
        bool raw_;
        int block_ = 0;
        int left_ = 0; // lines of the block still to read
        LogByteColumn<quint16>::Reader column_;
    };
    Reader readerFrom(int line, bool raw = false) const { return Reader(*this, line, raw); }

private:
    struct Block {
        LogByteColumn<quint16> widths;
        LogByteColumn<quint16> rawWidths; // empty while every line's is its shown code
        const LogByteColumn<quint16>& rawColumn() const {
            return rawWidths.empty() ? widths : rawWidths;
        }
    };
    static void keepRawApart(Block& block);
    const Block& block(int line) const { return blocks_[size_t(line / kBlockLines)]; }
    static size_t inBlock(int line) { return size_t(line % kBlockLines); }

    std::vector<Block> blocks_;
    int count_ = 0;
};

inline void LogWidthCodes::Reader::enter(int block, size_t k) {
    const Block& at = codes_.blocks_[size_t(block)];
    block_ = block;
    left_ = int(at.widths.size() - k);
    column_ = (raw_ ? at.rawColumn() : at.widths).readerFrom(k);
}
