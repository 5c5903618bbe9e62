#include "LogEscapes.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

namespace {

using Within = LogEscapeState::Within;

// Longer control sequences are read to their end but have no effect.
constexpr qsizetype kMaxSequenceBytes = 256;
constexpr int kMaxValue = 65535;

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

using Effect = LogSequence::Effect;

// The parameters of a control sequence cut by a line's end, kept in the state until it ends:
// the first kMaxSequenceBytes, the first marked when there were more, which no rendition takes.
void keepParameters(QByteArray& kept, QByteArrayView more) {
    const qsizetype room = qMax<qsizetype>(0, kMaxSequenceBytes - kept.size());
    kept.append(more.data(), qMin(room, more.size()));
    if (more.size() > room)
        kept[0] = '!';
}

// One pass over a line for every reader: what shows goes to the sink, what a sequence does to
// the state. Sink::kStyles tells whether renditions are read.
template <typename Sink> class Walk {
public:
    Walk(QByteArrayView bytes, LogEscapeState& state, Sink& sink)
        : bytes_(bytes), state_(state), sink_(sink) {}

    void run() {
        const qsizetype size = bytes_.size();
        qsizetype at = 0;
        if (state_.within != Within::Text)
            at = take(LogSequenceScan(bytes_, 0).from(0, state_.within), true);
        while (at < size) {
            const void* escape =
                std::memchr(bytes_.data() + at, LogEscapes::kEscape, size_t(size - at));
            const qsizetype next =
                escape ? qsizetype(static_cast<const char*>(escape) - bytes_.data()) : size;
            show(at, next);
            if (next == size)
                return;
            at = take(LogEscapes::sequenceAt(bytes_, next), false);
        }
    }

private:
    // What the sequence does; returns where reading goes on. `carried` for the one that goes on
    // from the line before.
    qsizetype take(const LogSequence& sequence, bool carried) {
        switch (sequence.effect) {
        case Effect::Shows:
            if (sequence.end > 0) // else the ESC ended the line before
                show(sequence.end - 1, sequence.end);
            break;
        case Effect::Style:
            if constexpr (Sink::kStyles)
                applyRendition(sequence, carried);
            break;
        case Effect::Hidden:
            break;
        case Effect::Open:
            if (sequence.within == Within::ControlSequence) {
                if (!carried)
                    state_.sequence.clear();
                keepParameters(state_.sequence, bytes_.sliced(sequence.parameters));
            } else if (!state_.sequence.isEmpty()) {
                state_.sequence.clear();
            }
            state_.within = sequence.within;
            return sequence.end;
        }
        state_.within = Within::Text;
        if (!state_.sequence.isEmpty())
            state_.sequence.clear();
        return sequence.end;
    }

    void applyRendition(const LogSequence& sequence, bool carried) {
        const QByteArrayView here =
            bytes_.sliced(sequence.parameters, sequence.end - 1 - sequence.parameters);
        std::optional<LogStyle> style;
        if (!carried || state_.sequence.isEmpty()) {
            if (here.size() <= kMaxSequenceBytes)
                style = renditionOf(here, state_.style);
        } else if (state_.sequence.size() + here.size() <= kMaxSequenceBytes) {
            QVarLengthArray<char, kMaxSequenceBytes> whole;
            whole.append(state_.sequence.constData(), state_.sequence.size());
            whole.append(here.data(), here.size());
            style = renditionOf(QByteArrayView(whole.constData(), whole.size()), state_.style);
        }
        if (style)
            state_.style = *style;
    }

    void show(qsizetype begin, qsizetype end) {
        if (begin < end)
            sink_.show(begin, end, state_.style);
    }

    QByteArrayView bytes_;
    LogEscapeState& state_;
    Sink& sink_;
};

template <typename Sink> void walk(QByteArrayView bytes, LogEscapeState& state, Sink& sink) {
    Walk<Sink>(bytes, state, sink).run();
}

struct Runs {
    static constexpr bool kStyles = true;
    std::vector<LogStyledRun> runs;
    void show(qsizetype begin, qsizetype end, const LogStyle& style) {
        if (runs.empty())
            return runs.push_back({begin, end, 0, style});
        LogStyledRun& last = runs.back();
        if (last.end == begin && last.style == style)
            last.end = end;
        else
            runs.push_back({begin, end, last.shown + last.length(), style});
    }
};

template <bool Styles> struct Extent {
    static constexpr bool kStyles = Styles;
    LogLineShows line;
    qsizetype shown = 0;
    void show(qsizetype begin, qsizetype end, const LogStyle&) {
        if (shown == 0) {
            line.first = begin;
        } else if (begin != line.end) {
            line.apart = true;
        }
        line.end = end;
        shown += end - begin;
    }
};

struct Written {
    static constexpr bool kStyles = false;
    const char* bytes;
    char* out;
    void show(qsizetype begin, qsizetype end, const LogStyle&) {
        std::memcpy(out, bytes + begin, size_t(end - begin));
        out += end - begin;
    }
};

template <bool Styles> LogLineShows extentOf(QByteArrayView bytes, LogEscapeState& state) {
    Extent<Styles> extent;
    walk(bytes, state, extent);
    extent.line.hides = extent.shown != bytes.size();
    return extent.line;
}

} // namespace

std::vector<LogStyledRun> LogEscapes::read(QByteArrayView bytes, LogEscapeState& state) {
    Runs runs;
    walk(bytes, state, runs);
    return std::move(runs.runs);
}

LogLineShows LogEscapes::follow(QByteArrayView bytes, LogEscapeState& state) {
    return extentOf<true>(bytes, state);
}

void LogEscapes::skip(QByteArrayView bytes, LogEscapeState& state) {
    const void* last =
        bytes.isEmpty() ? nullptr : memrchr(bytes.data(), kEscape, size_t(bytes.size()));
    if (last) {
        const qsizetype at = static_cast<const char*>(last) - bytes.data();
        const LogSequence sequence = sequenceAt(bytes, at);
        if (sequence.effect == LogSequence::Effect::Style) {
            const QByteArrayView parameters =
                bytes.sliced(sequence.parameters, sequence.end - 1 - sequence.parameters);
            if (parameters.isEmpty() || parameters == "0") {
                state = LogEscapeState();
                return;
            }
        }
    }
    extentOf<true>(bytes, state);
}

LogLineShows LogEscapes::extent(QByteArrayView bytes, LogEscapeState& state) {
    return extentOf<false>(bytes, state);
}

char* LogEscapes::writeShown(QByteArrayView bytes, LogEscapeState& state, char* out) {
    Written written{bytes.data(), out};
    walk(bytes, state, written);
    return written.out;
}
