#pragma once

// One small number a line in one byte, the rare larger one kept aside in a sorted list: most lines
// of a log are short, as wide as they are long, and arrive a few milliseconds after the one
// before, so one byte a line holds for nearly all of them what a wider number would. A column
// belongs to one segment of the store, whose lines (at most 65,536) are numbered from 0.
//
// Cost: one byte a line, and for a line whose number does not fit, its place and the number
// beside the others aside. Reading a line at random is one look, and a binary search when it is
// aside; reading lines in order (Reader) is one look each.

#include <QtGlobal>

#include <algorithm>
#include <utility>
#include <vector>

template <typename Wide> class LogByteColumn {
public:
    // The byte of a line whose number is aside.
    static constexpr quint8 kAside = 0xff;

    size_t size() const { return small_.size(); }
    bool empty() const { return small_.empty(); }
    void reserve(size_t lines) { small_.reserve(lines); }

    // The byte kept for line `k`: its number, or kAside.
    quint8 code(size_t k) const { return small_[k]; }
    // The bytes of every line, and whether any line's number is aside.
    const quint8* codes() const { return small_.data(); }
    bool anyAside() const { return !aside_.empty(); }
    // The number of line `k`.
    Wide at(size_t k) const { return small_[k] != kAside ? Wide(small_[k]) : aside(k); }

    // Adds a line whose byte is `code` (below kAside), or whose number is `wide`.
    void pushCode(quint8 code) { small_.push_back(code); }
    void pushAside(Wide wide) {
        aside_.emplace_back(quint16(small_.size()), wide);
        small_.push_back(kAside);
    }
    void push(Wide value) {
        if (value < Wide(kAside))
            pushCode(quint8(value));
        else
            pushAside(value);
    }
    // Sets the number of line `k`, in any order.
    void set(size_t k, Wide value);
    void popBack() {
        if (small_.back() == kAside)
            aside_.pop_back();
        small_.pop_back();
    }
    void clear() {
        small_.clear();
        aside_.clear();
    }
    void squeeze() {
        small_.shrink_to_fit();
        aside_.shrink_to_fit();
    }
    // Every line's number set to its byte: what a column of `lines` bytes of `code` holds.
    void assign(size_t lines, quint8 code) {
        small_.assign(lines, code);
        aside_.clear();
    }

    // Reads lines from `k` on, in order: each call gives the next line's number.
    class Reader {
    public:
        Reader() = default; // reads nothing until one from a column is put in its place
        Reader(const LogByteColumn& column, size_t k)
            : small_(column.small_.data() + k), aside_(column.firstAsideFrom(k)) {}
        Wide next() {
            const quint8 code = *small_++;
            return code != kAside ? Wide(code) : (aside_++)->second;
        }
        // The byte of the next line without reading it; its number is then skipped with next().
        quint8 peek() const { return *small_; }

    private:
        const quint8* small_ = nullptr;
        typename std::vector<std::pair<quint16, Wide>>::const_iterator aside_{};
    };
    Reader readerFrom(size_t k) const { return Reader(*this, k); }

private:
    using Entries = std::vector<std::pair<quint16, Wide>>;
    typename Entries::const_iterator firstAsideFrom(size_t k) const {
        return std::lower_bound(
            aside_.cbegin(), aside_.cend(), k,
            [](const std::pair<quint16, Wide>& e, size_t line) { return e.first < line; });
    }
    Wide aside(size_t k) const { return firstAsideFrom(k)->second; }

    std::vector<quint8> small_;
    Entries aside_; // by line
};

template <typename Wide> void LogByteColumn<Wide>::set(size_t k, Wide value) {
    const auto at = aside_.begin() + (firstAsideFrom(k) - aside_.cbegin());
    const bool wasAside = small_[k] == kAside;
    if (value < Wide(kAside)) {
        if (wasAside)
            aside_.erase(at);
        small_[k] = quint8(value);
    } else if (wasAside) {
        at->second = value;
    } else {
        aside_.emplace(at, quint16(k), value);
        small_[k] = kAside;
    }
}
