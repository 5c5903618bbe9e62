#pragma once

// What find looks for in the log: a text matched against the characters the log shows for its
// bytes, as a copy gives them. Each character of the text matches itself, or when case does not
// matter each character of the same case folding (LogPatternFold.h); "\uFFFD" matches also each
// byte the log shows as it, one that is no part of a character; a control's picture in caret
// notation ("^[", "<85>", as LogText.h shows them) matches also the control itself. A part of a
// picture ("^" alone, "[") matches only those characters as received. A match covers whole
// characters within one line, and matches do not overlap: each line is matched from its start, a
// match resuming after the one before.
//
// The scan runs over the bytes as received, a segment of the store at a time (thousands of lines
// in one buffer): 16 candidate starts at a step are tested on two bytes each, and only those that
// pass are matched whole, so a log of gigabytes is searched in about a second in any script.

#include "LogChunks.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

class LogPattern {
public:
    // The empty pattern: matches nothing.
    LogPattern() = default;
    LogPattern(const QString& text, bool matchCase);

    bool isEmpty() const { return units_.empty(); }
    bool matchCase() const { return matchCase_; }
    bool operator==(const LogPattern& o) const {
        return text_ == o.text_ && matchCase_ == o.matchCase_;
    }
    bool operator!=(const LogPattern& o) const { return !(*this == o); }
    // Memory the pattern holds, in bytes.
    qint64 memoryBytes() const;

    // Calls found(line, start, end) for each match, bytes [start, end) of `chunk`'s text, that
    // starts in [from, limit) (`from` a line's start, the end of a match, or for a pattern that
    // is foundAroundSequences, whose matches do not depend on the bytes before them, any place),
    // in order, until found returns false. Returns where a scan that goes on starts: after the
    // last match reported, or `limit` when that is further.
    template <typename Found>
    qsizetype scan(const LogChunk& chunk, qsizetype from, qsizetype limit, Found found) const;

    // Whether the matches in a stretch of shown bytes are those found in the same bytes as
    // stored: the pattern holds no ESC, so no match holds the start of a hidden sequence, and no
    // U+FFFD, whose matches depend on the bytes around them.
    bool foundAroundSequences() const { return aroundSequences_; }

    // Calls found(start, end) for each match in one line's bytes, in order.
    template <typename Found> void scanLine(QByteArrayView line, Found found) const;

private:
    // The UTF-8 bytes of one character that a character of the pattern matches.
    struct Form {
        char bytes[4] = {};
        int size = 0;
    };
    // One character of the pattern: it matches forms_[first, first + count), and one byte shown
    // as U+FFFD if `invalidByte`.
    struct Unit {
        int first = 0;
        int count = 0;
        bool invalidByte = false;
    };
    // The bytes a candidate start must have at offsets `head` and `tail`: byte | fold == want.
    struct Probe {
        int head = 0;
        uchar headFold = 0;
        uchar headWant = 0;
        int tail = 0;
        uchar tailFold = 0;
        uchar tailWant = 0;
    };

    void addUnit(char32_t c);
    char32_t pictured(const QList<uint>& text) const;
    void addPictureUnit(const QList<uint>& picture, char32_t control);
    void planBytewise();
    void planProbes();
    std::vector<uchar> bytesAt(const Unit& unit, int size, int offset) const;

    // What scan calls for each match: found(context, line, start, end), as the Found of scan.
    using Sink = bool (*)(void* context, int line, qsizetype start, qsizetype end);
    qsizetype scanFor(const LogChunk& chunk, qsizetype from, qsizetype limit, Sink sink,
                      void* context) const;
    template <int kProbes>
    qsizetype scanWith(const LogChunk& chunk, qsizetype from, qsizetype limit, Sink sink,
                       void* context) const;
    // The end of a match, character by character, at `at` in the line [lineStart, lineEnd) of
    // `text`, or -1.
    qsizetype matchEnd(const char* text, qsizetype lineStart, qsizetype at,
                       qsizetype lineEnd) const;
    qsizetype unitEnd(const Unit& unit, const char* text, qsizetype at, qsizetype lineEnd) const;
    bool matchesBytewise(const char* at) const;

    QString text_;
    bool matchCase_ = true;
    std::vector<Form> forms_;
    std::vector<Unit> units_;
    static constexpr int kMaxProbes = 4;
    std::vector<Probe> probes_; // one per length of the first character's forms
    int longestTail_ = 0;
    // Where each character of the pattern has forms of one length, told apart byte by byte by
    // the bits they differ in (ASCII in either case, any text with case on, some letters beyond),
    // the pattern is matched as bytes: each ORed with its fold_ byte must equal want_.
    bool bytewise_ = false;
    QByteArray want_;
    QByteArray fold_;
    bool aroundSequences_ = false;
};

template <typename Found>
qsizetype LogPattern::scan(const LogChunk& chunk, qsizetype from, qsizetype limit,
                           Found found) const {
    // The scan itself is compiled once, apart; it reaches `found` through one call per match.
    const Sink sink = [](void* context, int line, qsizetype start, qsizetype end) {
        return bool((*static_cast<Found*>(context))(line, start, end));
    };
    return scanFor(chunk, from, limit, sink, &found);
}

template <typename Found> void LogPattern::scanLine(QByteArrayView line, Found found) const {
    const quint32 end = quint32(line.size());
    const LogChunk one{0, 1, line.data(), &end};
    scan(one, 0, line.size(), [&](int, qsizetype start, qsizetype stop) {
        found(start, stop);
        return true;
    });
}
