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
// Reading costs one pass over the bytes, and a line without ESC costs one memchr: the log reads
// only the lines it lays out or draws, plus each line once as it is stored.
//
// Parameters the reader does not understand (an unknown code, a colour out of range, more than
// kMaxParameters) leave the whole sequence without effect, so a garbled sequence never
// half-applies.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <utility>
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

class LogEscapes {
public:
    static constexpr int kMaxParameters = 32;
    static constexpr char kEscape = 0x1b;

    // Reads one line's bytes from `state`, which it leaves as it holds at the line's end (call
    // endLine() on it unless the line was cut by the cap). Returns the stretches that show, in
    // order; adjacent stretches of one style are one run, and no run is empty.
    static std::vector<LogStyledRun> read(QByteArrayView bytes, LogEscapeState& state);
    // The same reading, keeping only the state: for following the style over lines that are not
    // shown.
    static void skip(QByteArrayView bytes, LogEscapeState& state);
    // Appends to `out` the bytes of `bytes` that show, following only where `state` is among
    // sequences: its style is left as it was. For searching what shows, which no style changes.
    static void appendShown(QByteArrayView bytes, LogEscapeState& state, QByteArray& out);
    // The same into `out`, which has room for all of `bytes`; returns the end of what it wrote.
    // Control sequences, nearly all a board sends, are passed over in place; the rest is read
    // as appendShown reads it.
    static char* writeShown(QByteArrayView bytes, LogEscapeState& state, char* out);
    // Whether `bytes` hold no ESC, so that a line read from a plain state shows whole in it.
    static bool isPlainText(QByteArrayView bytes);

    // An ESC starts a sequence afresh wherever it stands, so what a line read from a plain state
    // shows can be told ESC by ESC, without reading it from its start.
    //
    // How many of `bytes`, which start with an ESC, are hidden from the first: the sequence it
    // starts, or 0 when the ESC shows. What follows, up to the next ESC, shows.
    static qsizetype hiddenLength(QByteArrayView bytes) {
        // A control sequence, nearly all a board sends, is read in place: parameters and
        // intermediates (0x20 to 0x3F), then a final byte (0x40 to 0x7E), or another byte that
        // ends it and is read afresh.
        if (bytes.size() < 2 || bytes[1] != '[')
            return otherHiddenLength(bytes);
        const char* const begin = bytes.data();
        const char* const end = begin + bytes.size();
        const char* at = begin + 2;
        while (at < end && uchar(*at) >= 0x20 && uchar(*at) <= 0x3f)
            ++at;
        return (at < end && uchar(*at) >= 0x40 && uchar(*at) <= 0x7e ? at + 1 : at) - begin;
    }
    // Whether a line read from a plain state hides bytes between two that it shows, so that what it
    // shows is not one stretch of its bytes: a style changed inside its text, say, rather than at
    // its start and end only.
    static bool hidesWithinShown(QByteArrayView bytes);
    // Where what a line read from a plain state shows starts and ends, [first, second), for a
    // line that hides nothing between two bytes it shows (hidesWithinShown): what it shows is
    // that stretch of its bytes, read without copying it.
    static std::pair<qsizetype, qsizetype> shownStretch(QByteArrayView bytes);

private:
    static qsizetype otherHiddenLength(QByteArrayView bytes);
};
