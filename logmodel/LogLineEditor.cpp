// Reading what the board writes on the line: characters, control bytes and sequences, each read
// once, those cut by the end of a read held for the next; the line kept as its bytes until the
// board edits it.

#include "LogLineEditor.h"

#include "LogEscapes.h"

#include <utility>

namespace {

using Within = LogEscapeState::Within;
using Effect = LogSequence::Effect;

constexpr char kBackspace = 0x08;
constexpr char kBell = 0x07;
constexpr int kMaxCount = 65535;

bool isContinuation(uchar b) {
    return (b & 0xc0) == 0x80;
}

// Bytes of the UTF-8 character `lead` starts, 1 for a byte that starts none.
int utf8Length(uchar lead) {
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 1;
}

// The count of a cursor or erase sequence: -1 when it has no parameter, or nothing (false) when
// its parameters are not one plain number (private markers, several, intermediates).
bool readCount(QByteArrayView parameters, int& count) {
    count = parameters.isEmpty() ? -1 : 0;
    for (const char c : parameters) {
        if (c < '0' || c > '9')
            return false;
        count = qMin(kMaxCount, count * 10 + (c - '0'));
    }
    return true;
}

} // namespace

qsizetype LogLineEditor::receive(QByteArrayView bytes) {
    const QByteArrayView taking = bytes.first(qMin(bytes.size(), kMaxReceived - received_));
    const qsizetype at = straight_ ? receiveStraight(taking) : edit(taking, 0);
    received_ += at;
    if (received_ == kMaxReceived)
        full_ = true;
    return at;
}

qsizetype LogLineEditor::edit(QByteArrayView bytes, qsizetype at) {
    if (heldKind_ != Held::Nothing && at < bytes.size())
        at = at + resumeHeld(bytes.sliced(at));
    while (at < bytes.size() && !full_)
        at = step(bytes, at);
    return at;
}

// Until the board edits it, the line is what it wrote: its bytes are kept as they came, and
// only counted. The first edit makes it characters to edit, from those bytes.
qsizetype LogLineEditor::receiveStraight(QByteArrayView bytes) {
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype end = straightEnd(bytes, at);
        out_.append(bytes.data() + at, end - at);
        at = end;
        if (at == bytes.size() || full_)
            return at;
        const uchar b = uchar(bytes[at]);
        if (b == kBell) {
            ++at;
        } else if (b == '\r' && cursor_ == straightCharacters_) {
            cursor_ = 0;
            ++at;
        } else {
            becomeEditable();
            return edit(bytes, at);
        }
    }
    return at;
}

// Where the bytes from `at` stop being what the line shows as they came: a byte that edits, a
// sequence or character not whole in `bytes`, or the cap. Counts the characters before it.
qsizetype LogLineEditor::straightEnd(QByteArrayView bytes, qsizetype at) {
    if (cursor_ != straightCharacters_)
        return at; // after a CR, whatever comes overwrites
    while (at < bytes.size()) {
        const uchar b = uchar(bytes[at]);
        qsizetype next = at + 1;
        if (b == LogEscapes::kEscape) {
            const LogSequence sequence = LogEscapes::sequenceAt(bytes, at);
            if (sequence.effect == Effect::Style) {
                at = sequence.end;
                continue;
            }
            if (sequence.effect != Effect::Shows)
                return at;
        } else if (b >= 0x80) {
            next = characterEnd(bytes, at);
            if (next < 0)
                return at;
        } else if (b == '\r' || b == kBackspace || b == kBell) {
            return at;
        }
        if (straightCharacters_ == kMaxCharacters) {
            full_ = true;
            return at;
        }
        ++straightCharacters_;
        cursor_ = straightCharacters_;
        at = next;
    }
    return at;
}

// The line as characters, read from the bytes it kept as they came, with the cursor where it
// stood.
void LogLineEditor::becomeEditable() {
    const QByteArray bytes = std::exchange(out_, {});
    const int cursor = cursor_;
    straight_ = false;
    cursor_ = 0;
    edit(bytes, 0);
    cursor_ = cursor;
}

qsizetype LogLineEditor::step(QByteArrayView bytes, qsizetype at) {
    const uchar b = uchar(bytes[at]);
    if (b >= 0x20 && b < 0x7f)
        return writeAscii(bytes, at);
    switch (b) {
    case '\r':
        cursor_ = 0;
        return at + 1;
    case kBackspace:
        cursor_ = qMax(0, cursor_ - 1);
        return at + 1;
    case kBell:
        return at + 1;
    case LogEscapes::kEscape:
        return takeSequence(bytes, at);
    default:
        break;
    }
    if (b < 0x80)
        return write(bytes.sliced(at, 1)) ? at + 1 : at;
    return takeCharacter(bytes, at);
}

qsizetype LogLineEditor::writeAscii(QByteArrayView bytes, qsizetype at) {
    for (;; ++at) {
        if (cursor_ == qsizetype(cells_.size()) && pendingInert_.isEmpty() &&
            pendingStyle_.isEmpty())
            at = appendAscii(bytes, at);
        if (at == bytes.size() || uchar(bytes[at]) < 0x20 || uchar(bytes[at]) >= 0x7f ||
            !write(bytes.sliced(at, 1)))
            return at;
    }
}

// Most of what a board prints: plain text added at the line's end, a character a byte.
qsizetype LogLineEditor::appendAscii(QByteArrayView bytes, qsizetype at) {
    const qsizetype end = qMin(bytes.size(), at + (kMaxCharacters - cursor_));
    qsizetype last = at;
    while (last < end && uchar(bytes[last]) >= 0x20 && uchar(bytes[last]) < 0x7f)
        ++last;
    if (last == at)
        return at;
    changed(cursor_);
    cells_.resize(cells_.size() + size_t(last - at));
    Cell* cell = cells_.data() + cursor_;
    for (qsizetype i = at; i < last; ++i, ++cell) {
        cell->size = 1;
        cell->bytes[0] = bytes[i];
    }
    cursor_ += int(last - at);
    return last;
}

// The end of the character that starts at byte `at`, -1 when its bytes are not all there.
qsizetype LogLineEditor::characterEnd(QByteArrayView bytes, qsizetype at) {
    const int length = utf8Length(uchar(bytes[at]));
    qsizetype end = at + 1;
    while (end < bytes.size() && end - at < length && isContinuation(uchar(bytes[end])))
        ++end;
    if (end - at == length)
        return end;
    // A lead without all its continuation bytes is a character of its own; so is each of them.
    return end == bytes.size() ? -1 : at + 1;
}

qsizetype LogLineEditor::takeCharacter(QByteArrayView bytes, qsizetype at) {
    const qsizetype end = characterEnd(bytes, at);
    if (end >= 0)
        return write(bytes.sliced(at, end - at)) ? end : at;
    if (cursor_ >= kMaxCharacters) {
        full_ = true;
        return at;
    }
    held_ = bytes.sliced(at).toByteArray();
    heldKind_ = Held::Character;
    return bytes.size();
}

qsizetype LogLineEditor::takeSequence(QByteArrayView bytes, qsizetype at) {
    const LogSequence sequence = LogEscapes::sequenceAt(bytes, at);
    switch (sequence.effect) {
    case Effect::Open:
        held_ = bytes.sliced(at).toByteArray();
        heldKind_ = Held::Sequence;
        heldWithin_ = quint8(sequence.within);
        return bytes.size();
    case Effect::Shows: // the ESC is a character, and what follows it is read afresh
        return write(bytes.sliced(at, 1)) ? sequence.end : at;
    case Effect::Style:
    case Effect::Hidden:
        break;
    }
    act(bytes.sliced(at, sequence.end - at), sequence.effect == Effect::Style);
    return sequence.end;
}

qsizetype LogLineEditor::resumeHeld(QByteArrayView bytes) {
    return heldKind_ == Held::Character ? resumeCharacter(bytes) : resumeSequence(bytes);
}

qsizetype LogLineEditor::resumeCharacter(QByteArrayView bytes) {
    const int length = utf8Length(uchar(held_[0]));
    qsizetype at = 0;
    while (at < bytes.size() && held_.size() < length && isContinuation(uchar(bytes[at])))
        held_.append(bytes[at++]);
    if (held_.size() < length && at == bytes.size())
        return at;
    // Written whole, or cut short by a byte that continues no character: then its bytes count as
    // one character, which the cap allows for as it held them.
    const QByteArray character = std::exchange(held_, {});
    heldKind_ = Held::Nothing;
    write(character);
    return at;
}

// Goes on reading the sequence held from the last bytes, with the log's rule from where it stood,
// so that a long one that comes a byte at a time is read once.
qsizetype LogLineEditor::resumeSequence(QByteArrayView bytes) {
    const auto within = Within(heldWithin_);
    if (within == Within::CommandStringEscape && bytes[0] != '\\') {
        // The string ended at its last ESC, which starts a sequence of its own.
        held_.chop(1);
        act(std::exchange(held_, QByteArray(1, LogEscapes::kEscape)), false);
        heldWithin_ = quint8(Within::Escape);
        return resumeSequence(bytes);
    }
    const LogSequence rest = LogSequenceScan(bytes, 0).from(0, within);
    if (rest.effect == Effect::Open) {
        held_.append(bytes.data(), bytes.size());
        heldWithin_ = quint8(rest.within);
        return bytes.size();
    }
    heldKind_ = Held::Nothing;
    if (rest.effect == Effect::Shows) { // the held ESC started nothing: it is a character
        held_.clear();
        write(QByteArrayView("\x1b", 1));
        return 0;
    }
    held_.append(bytes.data(), rest.end);
    const QByteArray sequence = std::exchange(held_, {});
    act(sequence, LogEscapes::sequenceAt(sequence, 0).effect == Effect::Style);
    return rest.end;
}

// Does what an editing sequence does; false for any other, which then does nothing.
bool LogLineEditor::editBy(QByteArrayView sequence) {
    if (sequence.size() == 2) {
        if (sequence[1] == '7')
            saved_ = cursor_;
        else if (sequence[1] == '8')
            moveTo(saved_);
        return sequence[1] == '7' || sequence[1] == '8';
    }
    if (sequence.size() < 3 || sequence[1] != '[')
        return false;
    int n = 0;
    if (!readCount(sequence.sliced(2, sequence.size() - 3), n))
        return false;
    return editLine(sequence.back(), n);
}

bool LogLineEditor::editLine(char final, int n) {
    const int steps = qMax(n, 1);
    switch (final) {
    case 'K':
    case 'J':
        if (n <= 0)
            eraseToEnd();
        else if (n == 1)
            eraseToStart();
        else if (n == 2 && final == 'K')
            eraseLine();
        else
            return false; // a screen clear: the log's lines stay
        return true;
    case 'C':
        moveTo(cursor_ + steps);
        return true;
    case 'D':
        moveTo(cursor_ - steps);
        return true;
    case 'G':
        moveTo(steps - 1);
        return true;
    case 'P':
        deleteAtCursor(steps);
        return true;
    case '@':
        insertAtCursor(steps);
        return true;
    case 's':
    case 'u':
        if (n >= 0)
            return false;
        if (final == 's')
            saved_ = cursor_;
        else
            moveTo(saved_);
        return true;
    default:
        return false;
    }
}
