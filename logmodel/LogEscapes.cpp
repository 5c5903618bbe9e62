#include "LogEscapes.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

using Within = LogEscapeState::Within;

constexpr char kBell = 0x07;
// Longer control sequences are read to their end but have no effect.
constexpr qsizetype kMaxSequenceBytes = 256;
constexpr int kMaxValue = 65535;

bool isParameterByte(uchar b) {
    return b >= 0x30 && b <= 0x3f;
}
bool isIntermediateByte(uchar b) {
    return b >= 0x20 && b <= 0x2f;
}
bool isFinalByte(uchar b) {
    return b >= 0x40 && b <= 0x7e;
}
// ESC ] is an operating-system command; ESC P, X, ^ and _ open the other command strings (device
// control, start of string, privacy message, application program command), ended alike.
bool opensCommandString(uchar b) {
    return b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_';
}

// A short list kept in place, so reading a rendition allocates nothing: every line of a coloured
// board holds a few.
template <typename T, int N> class FixedList {
public:
    size_t size() const { return size_t(size_); }
    const T& operator[](size_t i) const { return items_[i]; }
    T& back() { return items_[size_t(size_) - 1]; }
    // False when the list is full.
    bool push_back(const T& item) {
        if (size_ == N)
            return false;
        items_[size_t(size_++)] = item;
        return true;
    }

private:
    std::array<T, N> items_; // only the first size_ are set
    int size_ = 0;
};

// One parameter of a select-graphic-rendition sequence: its value and any sub-values after colons
// (38:2:space:r:g:b has the most a known one has). A missing value (as in "1;;4" or
// "38:2::1:2:3") is -1.
using Parameter = FixedList<int, 8>;
using Parameters = FixedList<Parameter, LogEscapes::kMaxParameters>;

Parameter missing() {
    Parameter p;
    p.push_back(-1);
    return p;
}

// Reads the parameters of `sequence` into `parameters` (empty); false when they are not a
// rendition's.
bool readParameters(QByteArrayView sequence, Parameters& parameters) {
    parameters.push_back(missing());
    for (const char c : sequence) {
        int& value = parameters.back().back();
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            if (value > kMaxValue)
                return false;
        } else if (c == ':') {
            if (!parameters.back().push_back(-1))
                return false;
        } else if (c == ';') {
            if (!parameters.push_back(missing()))
                return false;
        } else {
            return false; // a private marker or an intermediate: not a rendition
        }
    }
    return true;
}

bool isColourComponent(int value) {
    return value >= 0 && value <= 255;
}

// The colour of an extended colour parameter (38 or 48) given as sub-values: 38:5:n, 38:2:r:g:b
// or 38:2:space:r:g:b.
std::optional<LogColour> colourOfSubValues(const Parameter& p) {
    if (p.size() == 3 && p[1] == 5 && isColourComponent(p[2]))
        return LogColour::indexed(p[2]);
    if (p[1] != 2 || (p.size() != 5 && p.size() != 6))
        return std::nullopt;
    const size_t r = p.size() - 3;
    if (!isColourComponent(p[r]) || !isColourComponent(p[r + 1]) || !isColourComponent(p[r + 2]))
        return std::nullopt;
    return LogColour::direct(p[r], p[r + 1], p[r + 2]);
}

// The colour of an extended colour parameter given as the parameters after it (38;5;n or
// 38;2;r;g;b); advances `at` past what it takes.
std::optional<LogColour> colourOfParameters(const Parameters& ps, size_t& at) {
    auto plain = [&](size_t i) { return i < ps.size() && ps[i].size() == 1 ? ps[i][0] : -1; };
    const int kind = plain(at + 1);
    if (kind == 5 && isColourComponent(plain(at + 2))) {
        at += 2;
        return LogColour::indexed(plain(at));
    }
    if (kind == 2 && isColourComponent(plain(at + 2)) && isColourComponent(plain(at + 3)) &&
        isColourComponent(plain(at + 4))) {
        at += 4;
        return LogColour::direct(plain(at - 2), plain(at - 1), plain(at));
    }
    return std::nullopt;
}

std::optional<LogColour> extendedColour(const Parameters& ps, size_t& at) {
    return ps[at].size() > 1 ? colourOfSubValues(ps[at]) : colourOfParameters(ps, at);
}

void set(LogStyle& style, quint8 attributes, bool on) {
    style.attributes =
        on ? quint8(style.attributes | attributes) : quint8(style.attributes & ~attributes);
}

// Applies one plain code to `style`; false for a code this log does not know.
bool applyCode(int code, LogStyle& style) {
    switch (code) {
    case -1:
    case 0:
        style = LogStyle();
        return true;
    case 1:
        set(style, LogStyle::Bold, true);
        return true;
    case 2:
        set(style, LogStyle::Dim, true);
        return true;
    case 3:
        set(style, LogStyle::Italic, true);
        return true;
    case 4:
    case 21:
        set(style, LogStyle::Underline, true);
        return true; // 21: doubly underlined
    case 7:
        set(style, LogStyle::Reverse, true);
        return true;
    case 22:
        set(style, LogStyle::Bold | LogStyle::Dim, false);
        return true;
    case 23:
        set(style, LogStyle::Italic, false);
        return true;
    case 24:
        set(style, LogStyle::Underline, false);
        return true;
    case 27:
        set(style, LogStyle::Reverse, false);
        return true;
    // Blinking, concealed and crossed-out text and their ends are known but not shown: the log
    // keeps every character readable and still.
    case 5:
    case 6:
    case 8:
    case 9:
    case 25:
    case 26:
    case 28:
    case 29:
        return true;
    case 39:
        style.foreground = LogColour();
        return true;
    case 49:
        style.background = LogColour();
        return true;
    default:
        break;
    }
    if (code >= 30 && code <= 37)
        style.foreground = LogColour::indexed(code - 30);
    else if (code >= 90 && code <= 97)
        style.foreground = LogColour::indexed(code - 90 + 8);
    else if (code >= 40 && code <= 47)
        style.background = LogColour::indexed(code - 40);
    else if (code >= 100 && code <= 107)
        style.background = LogColour::indexed(code - 100 + 8);
    else
        return false;
    return true;
}

// The style after the rendition `sequence` (its parameters, without ESC [ and m), or nothing when
// the sequence is not one this log can read whole.
std::optional<LogStyle> renditionOf(QByteArrayView sequence, LogStyle style) {
    // Nearly every rendition a board sends is one short plain code ("0", "33", "1"): read
    // without the list of parameters. 38 and 48 need the parameters after them.
    if (sequence.size() <= 2 && std::all_of(sequence.begin(), sequence.end(),
                                            [](char c) { return c >= '0' && c <= '9'; })) {
        int code = sequence.isEmpty() ? -1 : 0;
        for (const char c : sequence)
            code = code * 10 + (c - '0');
        if (code == 38 || code == 48 || !applyCode(code, style))
            return std::nullopt;
        return style;
    }
    Parameters ps;
    if (!readParameters(sequence, ps))
        return std::nullopt;
    for (size_t at = 0; at < ps.size(); ++at) {
        const int code = ps[at][0];
        if (code == 38 || code == 48) {
            const auto colour = extendedColour(ps, at);
            if (!colour)
                return std::nullopt;
            (code == 38 ? style.foreground : style.background) = *colour;
        } else if (code == 4 && ps[at].size() == 2) {
            set(style, LogStyle::Underline, ps[at][1] != 0); // 4:0 is no underline, 4:n a kind
        } else if (ps[at].size() > 1 || !applyCode(code, style)) {
            return std::nullopt;
        }
    }
    return style;
}

class Reader {
public:
    Reader(QByteArrayView bytes, LogEscapeState& state, std::vector<LogStyledRun>* runs)
        : bytes_(bytes), state_(state), runs_(runs) {}
    // A reader that only sorts shown bytes from hidden ones, appending the shown ones to `shown`.
    Reader(QByteArrayView bytes, LogEscapeState& state, QByteArray* shown)
        : bytes_(bytes), state_(state), runs_(nullptr), shown_(shown) {}

    // The sequence being read is kept here while the line lasts, and in the state only across a
    // line's end, so reading a line allocates nothing for it.
    void readAll() {
        if (state_.within == Within::ControlSequence)
            sequence_.append(state_.sequence.constData(), state_.sequence.size());
        while (at_ < bytes_.size())
            step(uchar(bytes_[at_]));
        if (state_.within == Within::ControlSequence)
            state_.sequence = QByteArray(sequence_.constData(), sequence_.size());
        else if (!state_.sequence.isEmpty())
            state_.sequence.clear();
    }

private:
    void step(uchar b) {
        switch (state_.within) {
        case Within::Text:
            return readText();
        case Within::Escape:
            return afterEscape(b);
        case Within::EscapeIntermediate:
            return afterIntermediate(b);
        case Within::ControlSequence:
            return inControlSequence(b);
        case Within::CommandString:
            return inCommandString(b);
        case Within::CommandStringEscape:
            return afterEscapeInString(b);
        }
    }

    void readText() {
        const char* from = bytes_.data() + at_;
        const void* escape = std::memchr(from, LogEscapes::kEscape, size_t(bytes_.size() - at_));
        const qsizetype end =
            escape ? qsizetype(static_cast<const char*>(escape) - bytes_.data()) : bytes_.size();
        show(at_, end);
        at_ = end;
        if (escape)
            openEscape();
    }

    void openEscape() {
        escapeAt_ = at_++;
        state_.within = Within::Escape;
    }

    void afterEscape(uchar b) {
        if (b == '[') {
            state_.within = Within::ControlSequence;
            sequence_.clear();
        } else if (opensCommandString(b)) {
            state_.within = Within::CommandString;
        } else if (isIntermediateByte(b)) {
            state_.within = Within::EscapeIntermediate;
        } else if (b >= 0x30 && b <= 0x7e) {
            state_.within = Within::Text; // a two-byte escape: hidden, no effect
        } else {
            // No sequence starts here: the ESC shows as the control byte it is, and this byte is
            // read afresh.
            if (escapeAt_ >= 0)
                show(escapeAt_, escapeAt_ + 1);
            state_.within = Within::Text;
            return;
        }
        ++at_;
    }

    void afterIntermediate(uchar b) {
        if (isIntermediateByte(b)) {
            ++at_;
            return;
        }
        if (b >= 0x30 && b <= 0x7e)
            ++at_;                    // its final byte
        state_.within = Within::Text; // anything else ends it unread
    }

    // Reads on to the sequence's end, or the line's, in one loop: a board's lines hold several.
    void inControlSequence(uchar) {
        for (; at_ < bytes_.size(); ++at_) {
            const uchar b = uchar(bytes_[at_]);
            if (!isParameterByte(b) && !isIntermediateByte(b))
                return endControlSequence(b);
            // Where a sequence ends does not depend on its parameters: only the style needs them.
            if (shown_)
                continue;
            if (sequence_.size() < kMaxSequenceBytes)
                sequence_.append(char(b));
            else
                sequence_[0] = '!'; // marks it overlong: no rendition starts with an intermediate
        }
    }

    void endControlSequence(uchar b) {
        if (isFinalByte(b)) {
            if (b == 'm' && !shown_) {
                if (const auto style = renditionOf(
                        QByteArrayView(sequence_.constData(), sequence_.size()), state_.style))
                    state_.style = *style;
            }
            ++at_;
        }
        // A byte that cannot stand in a control sequence ends it without effect and is read
        // afresh.
        sequence_.clear();
        state_.within = Within::Text;
    }

    void inCommandString(uchar b) {
        if (b == kBell)
            state_.within = Within::Text;
        else if (b == uchar(LogEscapes::kEscape))
            state_.within = Within::CommandStringEscape;
        ++at_;
    }

    // ESC \ ends a command string; an ESC followed by anything else ends it too and starts an
    // escape of its own.
    void afterEscapeInString(uchar b) {
        if (b == '\\') {
            state_.within = Within::Text;
            ++at_;
            return;
        }
        escapeAt_ = at_ - 1; // -1 when that ESC ended the line before
        state_.within = Within::Escape;
    }

    void show(qsizetype begin, qsizetype end) {
        if (shown_)
            shown_->append(bytes_.data() + begin, end - begin);
        if (!runs_ || begin == end)
            return;
        if (runs_->empty())
            return runs_->push_back({begin, end, 0, state_.style});
        LogStyledRun& last = runs_->back();
        if (last.end == begin && last.style == state_.style)
            last.end = end;
        else
            runs_->push_back({begin, end, last.shown + last.length(), state_.style});
    }

    QByteArrayView bytes_;
    LogEscapeState& state_;
    std::vector<LogStyledRun>* runs_;
    QByteArray* shown_ = nullptr;
    QVarLengthArray<char, kMaxSequenceBytes> sequence_;
    qsizetype at_ = 0;
    qsizetype escapeAt_ = -1; // the ESC being read, when it is on this line
};

} // namespace

std::vector<LogStyledRun> LogEscapes::read(QByteArrayView bytes, LogEscapeState& state) {
    std::vector<LogStyledRun> runs;
    if (state.within == Within::Text && isPlainText(bytes)) {
        if (!bytes.isEmpty())
            runs.push_back({0, bytes.size(), 0, state.style});
        return runs;
    }
    Reader(bytes, state, &runs).readAll();
    return runs;
}

namespace {
// Where the parameters and intermediates of a control sequence starting at `at` end.
const char* parametersEnd(const char* at, const char* end) {
    while (at < end && (isParameterByte(uchar(*at)) || isIntermediateByte(uchar(*at))))
        ++at;
    return at;
}

void readState(QByteArrayView bytes, LogEscapeState& state) {
    Reader(bytes, state, static_cast<std::vector<LogStyledRun>*>(nullptr)).readAll();
}
} // namespace

// Every coloured line passes here as it is stored: control sequences, nearly all a board sends,
// are read in place, their parameters not copied; anything else, and a sequence the line's end
// cuts, is left to the reader.
void LogEscapes::skip(QByteArrayView bytes, LogEscapeState& state) {
    if (state.within == Within::Text && isPlainText(bytes))
        return;
    // Coloured boards end nearly every line with a reset. An ESC starts a sequence of its own
    // whatever is being read, so nothing before a line's last ESC reaches past it: when that
    // starts a reset, the line ends in the fresh state, and the rest need not be read.
    const void* last =
        bytes.isEmpty() ? nullptr : memrchr(bytes.data(), kEscape, size_t(bytes.size()));
    if (last) {
        const QByteArrayView rest(static_cast<const char*>(last), bytes.end());
        if (rest.startsWith("\x1b[0m") || rest.startsWith("\x1b[m")) {
            state = LogEscapeState();
            return;
        }
    }
    if (state.within != Within::Text)
        return readState(bytes, state);
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
        const char* escape = static_cast<const char*>(std::memchr(at, kEscape, size_t(end - at)));
        if (!escape)
            return;
        const QByteArrayView rest(escape, end - escape);
        if (escape + 1 == end || escape[1] != '[')
            return readState(rest, state);
        const char* const parameters = escape + 2;
        const char* const last = parametersEnd(parameters, end);
        if (last == end)
            return readState(rest, state);
        if (*last == 'm' && last - parameters <= kMaxSequenceBytes) {
            if (const auto style =
                    renditionOf(QByteArrayView(parameters, last - parameters), state.style))
                state.style = *style;
        }
        // A byte that cannot stand in a control sequence ends it and is read afresh.
        at = isFinalByte(uchar(*last)) ? last + 1 : last;
    }
}

void LogEscapes::appendShown(QByteArrayView bytes, LogEscapeState& state, QByteArray& out) {
    if (state.within == Within::Text && isPlainText(bytes)) {
        out.append(bytes.data(), bytes.size());
        return;
    }
    Reader(bytes, state, &out).readAll();
}

char* LogEscapes::writeShown(QByteArrayView bytes, LogEscapeState& state, char* out) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    if (state.within != Within::Text) {
        QByteArray rest;
        appendShown(bytes, state, rest);
        std::memcpy(out, rest.constData(), size_t(rest.size()));
        return out + rest.size();
    }
    while (at < end) {
        const char* escape = static_cast<const char*>(std::memchr(at, kEscape, size_t(end - at)));
        const char* const textEnd = escape ? escape : end;
        std::memcpy(out, at, size_t(textEnd - at));
        out += textEnd - at;
        if (!escape)
            return out;
        if (escape + 1 == end || escape[1] != '[') {
            // Anything but a control sequence: read the rest as appendShown does.
            QByteArray rest;
            appendShown(QByteArrayView(escape, end - escape), state, rest);
            std::memcpy(out, rest.constData(), size_t(rest.size()));
            return out + rest.size();
        }
        at = escape + 2;
        while (at < end && (isParameterByte(uchar(*at)) || isIntermediateByte(uchar(*at))))
            ++at;
        if (at == end) {
            state.within = Within::ControlSequence;
            return out;
        }
        if (isFinalByte(uchar(*at)))
            ++at; // else the byte ends the sequence and is read afresh
    }
    return out;
}

bool LogEscapes::isPlainText(QByteArrayView bytes) {
    return bytes.isEmpty() || !std::memchr(bytes.data(), kEscape, size_t(bytes.size()));
}

// Anything but a control sequence is read as the reader reads it, with the next ESC, which tells
// whether this one shows and is never shown itself as the last byte read.
qsizetype LogEscapes::otherHiddenLength(QByteArrayView bytes) {
    const void* next = std::memchr(bytes.data() + 1, kEscape, size_t(bytes.size() - 1));
    const qsizetype upTo = next ? static_cast<const char*>(next) - bytes.data() : bytes.size();
    LogEscapeState plain;
    QByteArray shown;
    appendShown(bytes.first(qMin(upTo + 1, bytes.size())), plain, shown);
    return upTo - shown.size();
}

bool LogEscapes::hidesWithinShown(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    bool shown = false;  // some byte before shows
    bool hidden = false; // and some byte after the last that shows is hidden
    const auto show = [&] {
        const bool between = shown && hidden;
        shown = true;
        hidden = false;
        return between;
    };
    for (qsizetype at = 0; at < size;) {
        const void* escape = std::memchr(bytes.data() + at, kEscape, size_t(size - at));
        const qsizetype next = escape ? static_cast<const char*>(escape) - bytes.data() : size;
        if (next > at && show())
            return true;
        if (next == size)
            break;
        const qsizetype length = hiddenLength(bytes.sliced(next));
        if (length == 0 && show())
            return true;
        hidden = hidden || length > 0;
        at = next + qMax<qsizetype>(length, 1);
    }
    return false;
}

std::pair<qsizetype, qsizetype> LogEscapes::shownStretch(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    qsizetype first = 0;
    while (first < size && bytes[first] == kEscape) {
        const qsizetype hidden = hiddenLength(bytes.sliced(first));
        if (hidden == 0)
            break;
        first += hidden;
    }
    // What shows runs on to the first hidden byte after it: nothing after that shows.
    for (qsizetype at = first; at < size;) {
        const void* escape = std::memchr(bytes.data() + at, kEscape, size_t(size - at));
        if (!escape)
            break;
        const qsizetype next = static_cast<const char*>(escape) - bytes.data();
        if (hiddenLength(bytes.sliced(next)) > 0)
            return {first, next};
        at = next + 1;
    }
    return {first, size};
}
