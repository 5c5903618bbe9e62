#pragma once

// The terminal sequences in what a board prints, read the way the log shows them: colours and
// styles (select graphic rendition, ESC [ ... m) change the style of the text after them; every
// other sequence (control sequences such as erase line and cursor moves, operating-system
// commands such as window titles, clipboard and hyperlinks, other string commands, two-byte
// escapes) is hidden and does nothing. An ESC that starts no sequence stays a control byte and
// shows as one.
//
// A style carries on from line to line, as in a terminal, until it is reset. A sequence still open
// where its line ends ends there, unless the line was cut by the length cap: then it goes on being
// read on the line that carries on (see LogEscapeState::endLine).
//
// Where a sequence ends and what it does is written once (LogEscapes::sequenceAt); every reading
// of a line walks it with that. Reading costs one pass over the bytes, and a line without ESC
// costs one memchr: the log reads only the lines it lays out or draws, plus each line once as it
// is stored and once as the store hands it on (LogStore::readLines) to measuring and find.
//
// Parameters the reader does not understand (an unknown code, a colour out of range, more than
// kMaxParameters) leave the whole sequence without effect, so a garbled sequence never
// half-applies.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <vector>

// A colour as the board named it: the theme's default, one of the 256 indexed colours (0 to 15
// being the theme's palette), or a direct 24-bit colour.
struct LogColour {
    enum class Kind : quint8 { Default, Indexed, Direct };
    Kind kind = Kind::Default;
    quint32 value = 0; // the index, or 0xRRGGBB

    static LogColour indexed(int index) { return {Kind::Indexed, quint32(index)}; }
    static LogColour direct(int r, int g, int b) {
        return {Kind::Direct, quint32(r) << 16 | quint32(g) << 8 | quint32(b)};
    }
    bool isDefault() const { return kind == Kind::Default; }
    friend bool operator==(LogColour a, LogColour b) {
        return a.kind == b.kind && a.value == b.value;
    }
    friend bool operator!=(LogColour a, LogColour b) { return !(a == b); }
};

struct LogStyle {
    enum Attribute : quint8 { Bold = 1, Dim = 2, Italic = 4, Underline = 8, Reverse = 16 };
    LogColour foreground;
    LogColour background;
    quint8 attributes = 0;

    bool has(Attribute a) const { return attributes & a; }
    bool isPlain() const { return foreground.isDefault() && background.isDefault() && !attributes; }
    friend bool operator==(const LogStyle& a, const LogStyle& b) {
        return a.foreground == b.foreground && a.background == b.background &&
               a.attributes == b.attributes;
    }
    friend bool operator!=(const LogStyle& a, const LogStyle& b) { return !(a == b); }
};

// What holds where a line's reading starts: the style in force and, on a line that carries on one
// cut by the length cap, the sequence still being read.
struct LogEscapeState {
    enum class Within : quint8 {
        Text,                // between sequences
        Escape,              // after ESC
        EscapeIntermediate,  // after ESC and one or more of 0x20..0x2F
        ControlSequence,     // after ESC [
        CommandString,       // after ESC ] (or P, X, ^, _), until BEL or ESC backslash
        CommandStringEscape, // an ESC inside a command string
    };
    LogStyle style;
    Within within = Within::Text;
    // The control sequence read so far, while within one (parameters and intermediates).
    QByteArray sequence;

    // Ends what is open at the end of a line that the board ended: an unfinished sequence ends
    // there, the style carries on.
    void endLine() {
        within = Within::Text;
        sequence.clear();
    }
    friend bool operator==(const LogEscapeState& a, const LogEscapeState& b) {
        return a.style == b.style && a.within == b.within && a.sequence == b.sequence;
    }
};

// A stretch of a line's bytes that shows, in one style: bytes [begin, end) of the line as
// stored, which are bytes [shown, shown + length()) of what the line shows.
struct LogStyledRun {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype shown = 0;
    LogStyle style;

    qsizetype length() const { return end - begin; }
    friend bool operator==(const LogStyledRun& a, const LogStyledRun& b) {
        return a.begin == b.begin && a.end == b.end && a.shown == b.shown && a.style == b.style;
    }
};

// Where a sequence ends and what it does: the one rule of the log's reading, which every reader of
// a line's sequences (LogEscapes::read, follow, writeShown, find's count) takes from here.
struct LogSequence {
    enum class Effect : quint8 {
        Shows,  // no sequence starts at the ESC: it shows as the control byte it is
        Hidden, // hidden, and does nothing
        Style,  // a rendition, ESC [ ... m: changes the style with the parameters before its end
        Open,   // still open where the line ends: within says where it stands
    };
    Effect effect = Effect::Hidden;
    // The byte after it. For Shows, the byte after the ESC, which is read afresh.
    qsizetype end = 0;
    // Where a control sequence's parameters start: they run to its final byte at end - 1.
    qsizetype parameters = 0;
    LogEscapeState::Within within = LogEscapeState::Within::Text;
};

// The rule of where a sequence ends, kept here whole so that find's count, which asks it once
// for each line with a match, reads it in place: from byte `at` of `bytes`, standing `within` a
// sequence, to where the sequence ends. `parameters` is where a control sequence's parameters
// start, once they have.
class LogSequenceScan {
public:
    using Within = LogEscapeState::Within;
    using Effect = LogSequence::Effect;

    LogSequenceScan(QByteArrayView bytes, qsizetype parameters)
        : bytes_(bytes), parameters_(parameters) {}

    LogSequence from(qsizetype at, Within within) const {
        switch (within) {
        case Within::Text: // not asked: a sequence is read from the byte after its ESC
        case Within::Escape:
            return afterEscape(at);
        case Within::EscapeIntermediate:
            return afterIntermediate(at);
        case Within::ControlSequence:
            return inControlSequence(at);
        case Within::CommandString:
            return inCommandString(at);
        case Within::CommandStringEscape:
            if (at < size() && byte(at) == '\\')
                return ends(Effect::Hidden, at + 1);
            // The ESC that ended the line before starts an escape of its own.
            return afterEscape(at);
        }
        return ends(Effect::Hidden, at);
    }

private:
    LogSequence afterEscape(qsizetype at) const {
        if (at == size())
            return open(Within::Escape);
        const uchar b = byte(at);
        if (b == '[')
            return LogSequenceScan(bytes_, at + 1).inControlSequence(at + 1);
        if (opensCommandString(b))
            return inCommandString(at + 1);
        if (isIntermediateByte(b))
            return afterIntermediate(at + 1);
        if (b >= 0x30 && b <= 0x7e) // a two-byte escape: hidden, no effect
            return ends(Effect::Hidden, at + 1);
        // No sequence starts here: the ESC shows, and this byte is read afresh.
        return ends(Effect::Shows, at);
    }

    // The rarer sequences are read out of line, so that reading a control sequence in place
    // stays small where it is inlined.
    [[gnu::noinline]] LogSequence afterIntermediate(qsizetype at) const {
        while (at < size() && isIntermediateByte(byte(at)))
            ++at;
        if (at == size())
            return open(Within::EscapeIntermediate);
        // Its final byte, or anything else, which ends it unread.
        return ends(Effect::Hidden, byte(at) >= 0x30 && byte(at) <= 0x7e ? at + 1 : at);
    }

    // Parameters and intermediates, then a final byte, or another byte that ends the sequence
    // without effect and is read afresh. Where it ends does not depend on its parameters.
    LogSequence inControlSequence(qsizetype at) const {
        while (at < size() && (isParameterByte(byte(at)) || isIntermediateByte(byte(at))))
            ++at;
        if (at == size())
            return open(Within::ControlSequence);
        if (!isFinalByte(byte(at)))
            return ends(Effect::Hidden, at);
        return ends(byte(at) == 'm' ? Effect::Style : Effect::Hidden, at + 1);
    }

    // Ended by BEL or ESC backslash; an ESC followed by anything else ends it too and starts an
    // escape of its own.
    [[gnu::noinline]] LogSequence inCommandString(qsizetype at) const {
        for (; at < size(); ++at) {
            if (byte(at) == kBell)
                return ends(Effect::Hidden, at + 1);
            if (byte(at) != kEscape)
                continue;
            if (at + 1 == size())
                return open(Within::CommandStringEscape);
            return ends(Effect::Hidden, byte(at + 1) == '\\' ? at + 2 : at);
        }
        return open(Within::CommandString);
    }

    static constexpr uchar kEscape = 0x1b;
    static constexpr uchar kBell = 0x07;
    static bool isParameterByte(uchar b) { return b >= 0x30 && b <= 0x3f; }
    static bool isIntermediateByte(uchar b) { return b >= 0x20 && b <= 0x2f; }
    static bool isFinalByte(uchar b) { return b >= 0x40 && b <= 0x7e; }
    // ESC ] is an operating-system command; ESC P, X, ^ and _ open the other command strings
    // (device control, start of string, privacy message, application program command), ended
    // alike.
    static bool opensCommandString(uchar b) {
        return b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_';
    }
    qsizetype size() const { return bytes_.size(); }
    uchar byte(qsizetype i) const { return uchar(bytes_[i]); }
    LogSequence ends(Effect effect, qsizetype end) const {
        return LogSequence{effect, end, parameters_, Within::Text};
    }
    LogSequence open(LogEscapeState::Within where) const {
        return LogSequence{LogSequence::Effect::Open, size(), parameters_, where};
    }

    QByteArrayView bytes_;
    qsizetype parameters_;
};

// What a line read from a state shows of its bytes: they lie within [first, end), and unless
// `apart`, they are that stretch of the line, to be read in place.
struct LogLineShows {
    qsizetype first = 0;
    qsizetype end = 0;
    bool hides = false; // some byte of the line is hidden
    bool apart = false; // bytes are hidden between two that show
    QByteArrayView stretchOf(QByteArrayView bytes) const {
        return bytes.sliced(first, end - first);
    }
};

class LogEscapes {
public:
    static constexpr int kMaxParameters = 32;
    static constexpr char kEscape = 0x1b;

    // The sequence the ESC at byte `at` of `bytes` starts, read from outside any sequence. An ESC
    // starts a sequence afresh wherever it stands, so what a line read from a plain state shows
    // can be told ESC by ESC, without reading it from its start: what follows a sequence up to
    // the next ESC shows. Control sequences, nearly all a board sends, are passed over in place.
    static LogSequence sequenceAt(QByteArrayView bytes, qsizetype at) {
        return LogSequenceScan(bytes, 0).from(at + 1, LogEscapeState::Within::Escape);
    }

    // Reads one line's bytes from `state`, which it leaves as it holds at the line's end (call
    // endLine() on it unless the line was cut by the cap). Returns the stretches that show, in
    // order; adjacent stretches of one style are one run, and no run is empty.
    static std::vector<LogStyledRun> read(QByteArrayView bytes, LogEscapeState& state);
    // The same reading, keeping only the state and where what the line shows lies: how the store
    // reads a line once as it arrives.
    static LogLineShows follow(QByteArrayView bytes, LogEscapeState& state);
    // The state only, for following the style over lines that are not read otherwise: a line
    // whose last sequence is a reset, as a coloured board ends nearly every line, ends in the
    // fresh state whatever came before it (an ESC starts a sequence afresh wherever it stands),
    // and is not read further.
    static void skip(QByteArrayView bytes, LogEscapeState& state);
    // Where what the line shows lies, `state` followed only where it stands among sequences, its
    // style left as it was: for measuring lines and for find's table of them, which no style
    // changes.
    static LogLineShows extent(QByteArrayView bytes, LogEscapeState& state);
    // Writes the bytes of `bytes` that show to `out`, which has room for all of `bytes`, and
    // returns the end of what it wrote; `state` is followed only where it stands among sequences,
    // its style left as it was. For searching what shows, which no style changes.
    static char* writeShown(QByteArrayView bytes, LogEscapeState& state, char* out);
};
