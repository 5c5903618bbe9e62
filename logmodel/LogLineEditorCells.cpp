// The line's characters and what they are written with: writing, erasing, deleting and inserting
// them, the renditions kept before them, and the line's bytes as it shows.

#include "LogLineEditor.h"

#include "LogEscapes.h"

#include <algorithm>
#include <utility>

namespace {

using Effect = LogSequence::Effect;

constexpr char kSpace = ' ';
// Renditions kept before one character; past it only the latest are, which a board that sends
// that many sets anew anyway.
constexpr qsizetype kMaxStyleBytes = 256;

// Whether the renditions `styles` start with a reset, which makes every one before it void.
bool startsWithReset(QByteArrayView styles) {
    if (styles.isEmpty())
        return false;
    const LogSequence first = LogEscapes::sequenceAt(styles, 0);
    if (first.effect != Effect::Style)
        return false;
    const QByteArrayView parameters =
        styles.sliced(first.parameters, first.end - 1 - first.parameters);
    return parameters.isEmpty() || parameters == "0";
}

// The renditions `first` then `then`, without those `then` makes void.
QByteArray inTurn(const QByteArray& first, QByteArrayView then) {
    if (then.isEmpty())
        return first;
    if (first.isEmpty() || first == then || startsWithReset(then))
        return then.toByteArray();
    if (first.size() + then.size() > kMaxStyleBytes)
        return then.toByteArray();
    return first + then.toByteArray();
}

} // namespace

LogLineEditor::Cell LogLineEditor::blankCell() {
    Cell blank;
    blank.size = 1;
    blank.bytes[0] = kSpace;
    return blank;
}

bool LogLineEditor::write(QByteArrayView character) {
    if (cursor_ >= kMaxCharacters) {
        full_ = true;
        return false;
    }
    const qsizetype column = cursor_;
    if (qsizetype(cells_.size()) <= column) {
        changed(qsizetype(cells_.size()));
        if (qsizetype(cells_.size()) < column)
            cells_.resize(size_t(column), blankCell());
        cells_.emplace_back();
    }
    Cell& cell = cells_[size_t(column)];
    const Cell before = cell;
    const Prefix prefixBefore = cell.prefix >= 0 ? prefixes_[size_t(cell.prefix)] : Prefix();
    placePending(cell);
    cell.size = quint8(character.size());
    std::copy(character.begin(), character.end(), cell.bytes);
    // A shell's redraw writes mostly what the line shows already: what it leaves as it was is
    // not written out again.
    if (!sameCell(before, prefixBefore, cell))
        changed(column);
    ++cursor_;
    return true;
}

bool LogLineEditor::sameCell(const Cell& before, const Prefix& prefixBefore,
                             const Cell& after) const {
    if (before.size != after.size ||
        !std::equal(after.bytes, after.bytes + after.size, before.bytes))
        return false;
    if (after.prefix < 0)
        return before.prefix < 0 || (prefixBefore.inert.isEmpty() && prefixBefore.style.isEmpty());
    const Prefix& prefix = prefixes_[size_t(after.prefix)];
    return prefix.inert == prefixBefore.inert && prefix.style == prefixBefore.style;
}

// The sequences written since the last character go before this one, after the renditions of
// the character it overwrites; what else that one had goes with it.
void LogLineEditor::placePending(Cell& cell) {
    if (pendingInert_.isEmpty() && pendingStyle_.isEmpty()) {
        if (cell.prefix >= 0) {
            Prefix& prefix = prefixes_[size_t(cell.prefix)];
            prefix.inert.clear();
            if (prefix.style.isEmpty())
                cell.prefix = -1;
        }
        return;
    }
    if (cell.prefix < 0) {
        cell.prefix = qint32(prefixes_.size());
        prefixes_.emplace_back();
    }
    Prefix& prefix = prefixes_[size_t(cell.prefix)];
    prefix.inert = std::exchange(pendingInert_, {});
    prefix.style = inTurn(prefix.style, pendingStyle_);
    pendingStyle_.clear();
}

void LogLineEditor::act(QByteArrayView sequence, bool style) {
    if (style)
        pendingStyle_ = inTurn(pendingStyle_, sequence);
    else if (!editBy(sequence))
        pendingInert_.append(sequence.data(), sequence.size());
}

// As a terminal keeps the cursor on the screen, the cursor stays where a character can be
// written.
void LogLineEditor::moveTo(int column) {
    cursor_ = std::clamp(column, 0, kMaxCharacters - 1);
}

void LogLineEditor::eraseToEnd() {
    const qsizetype size = qsizetype(cells_.size());
    if (cursor_ >= size)
        return;
    pendingStyle_ = inTurn(stylesOf(cursor_, size), pendingStyle_);
    cells_.resize(size_t(cursor_));
    changed(cursor_);
}

void LogLineEditor::eraseToStart() {
    const qsizetype end = qMin(qsizetype(cursor_) + 1, qsizetype(cells_.size()));
    if (end <= 0)
        return;
    const QByteArray styles = stylesOf(0, end);
    std::fill(cells_.begin(), cells_.begin() + end, blankCell());
    putStylesBefore(end, styles);
    changed(0);
}

void LogLineEditor::eraseLine() {
    pendingStyle_ = inTurn(stylesOf(0, qsizetype(cells_.size())), pendingStyle_);
    cells_.clear();
    changed(0);
}

void LogLineEditor::deleteAtCursor(int n) {
    const qsizetype size = qsizetype(cells_.size());
    if (cursor_ >= size)
        return;
    const qsizetype end = qMin(size, qsizetype(cursor_) + n);
    const QByteArray styles = stylesOf(cursor_, end);
    cells_.erase(cells_.begin() + cursor_, cells_.begin() + end);
    putStylesBefore(cursor_, styles);
    changed(cursor_);
}

// The characters pushed past the cap go, as a terminal's go off the screen's edge.
void LogLineEditor::insertAtCursor(int n) {
    const qsizetype size = qsizetype(cells_.size());
    if (cursor_ >= size)
        return;
    cells_.insert(cells_.begin() + cursor_, size_t(qMin(n, kMaxCharacters - cursor_)), blankCell());
    if (cells_.size() > size_t(kMaxCharacters)) {
        pendingStyle_ = inTurn(stylesOf(kMaxCharacters, qsizetype(cells_.size())), pendingStyle_);
        cells_.resize(size_t(kMaxCharacters));
    }
    changed(cursor_);
}

QByteArray LogLineEditor::stylesOf(qsizetype from, qsizetype to) const {
    QByteArray styles;
    for (qsizetype i = from; i < to; ++i)
        if (cells_[size_t(i)].prefix >= 0)
            styles = inTurn(styles, prefixes_[size_t(cells_[size_t(i)].prefix)].style);
    return styles;
}

// Renditions of characters that went, kept before character `cell`, or with those written since
// the last character when the line ends before it.
void LogLineEditor::putStylesBefore(qsizetype cell, const QByteArray& styles) {
    if (styles.isEmpty())
        return;
    if (cell >= qsizetype(cells_.size())) {
        pendingStyle_ = inTurn(styles, pendingStyle_);
        return;
    }
    changed(cell);
    Cell& after = cells_[size_t(cell)];
    if (after.prefix < 0) {
        after.prefix = qint32(prefixes_.size());
        prefixes_.emplace_back();
    }
    Prefix& prefix = prefixes_[size_t(after.prefix)];
    prefix.style = inTurn(styles, prefix.style);
}

QByteArrayView LogLineEditor::shown() {
    if (straight_)
        return out_;
    const qsizetype size = qsizetype(cells_.size());
    const qsizetype from = qMin(dirtyFrom_, size);
    qsizetype bytes = offsets_[size_t(from)];
    for (qsizetype i = from; i < size; ++i)
        bytes += cells_[size_t(i)].size + prefixLength(cells_[size_t(i)]);
    out_.resize(bytes);
    offsets_.resize(size_t(size) + 1);
    char* out = out_.data() + offsets_[size_t(from)];
    for (qsizetype i = from; i < size; ++i) {
        const Cell& cell = cells_[size_t(i)];
        if (cell.prefix >= 0) {
            const Prefix& prefix = prefixes_[size_t(cell.prefix)];
            out = std::copy(prefix.inert.cbegin(), prefix.inert.cend(), out);
            out = std::copy(prefix.style.cbegin(), prefix.style.cend(), out);
        }
        out = std::copy(cell.bytes, cell.bytes + cell.size, out);
        offsets_[size_t(i) + 1] = qint32(out - out_.data());
    }
    dirtyFrom_ = size;
    out_.append(pendingInert_).append(pendingStyle_).append(held_);
    return out_;
}

qsizetype LogLineEditor::prefixLength(const Cell& cell) const {
    if (cell.prefix < 0)
        return 0;
    const Prefix& prefix = prefixes_[size_t(cell.prefix)];
    return prefix.inert.size() + prefix.style.size();
}

void LogLineEditor::clear() {
    straight_ = true;
    straightCharacters_ = 0;
    cells_.clear();
    prefixes_.clear();
    pendingInert_.clear();
    pendingStyle_.clear();
    held_.clear();
    heldKind_ = Held::Nothing;
    cursor_ = 0;
    saved_ = 0;
    received_ = 0;
    full_ = false;
    out_.resize(0);
    offsets_.assign(1, 0);
    dirtyFrom_ = 0;
}
