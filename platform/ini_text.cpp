/*
 * Splits INI text into lines held as byte offsets, finds one key among them, then returns its
 * value or an edited copy of the text. Lookup and edit go through the same line splitting and
 * search, so a write lands on the very line a read would have taken its value from. Names and
 * values are decoded to QString only for comparison and return, while edits use the byte offsets
 * and leave the surrounding bytes alone. The offsets hold only for the exact text that was split,
 * so an edit is the last step on it.
 */
#include "ini_text.h"

#include <vector>

namespace platform::ini {

namespace {

// One line of the text as byte offsets: [begin, contentEnd) is its text, [contentEnd, end) its
// line end (empty on a last line without one).
struct Line {
    int begin = 0;
    int contentEnd = 0;
    int end = 0;
    bool hasLineEnd() const { return end > contentEnd; }
};

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    QString name;
    QString value;
};

const QByteArray utf8Bom("\xEF\xBB\xBF");

std::vector<Line> splitLines(const QByteArray& text) {
    std::vector<Line> lines;
    // A leading byte order mark belongs to no line, so a text of nothing but the mark has no lines
    // and a new section follows it directly.
    int begin = text.startsWith(utf8Bom) ? utf8Bom.size() : 0;
    for (int i = begin; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '\n' && c != '\r')
            continue;
        // CR and LF together count as one line end, or a CRLF file would show an empty line after
        // each line. "a\r\nb" gives {0, 1, 3} and {3, 4, 4}.
        const int lineEnd = (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') ? 2 : 1;
        lines.push_back({begin, i, i + lineEnd});
        i += lineEnd - 1;
        begin = i + 1;
    }
    // A text that closes with a line end gets no extra empty line here, so only the last line can
    // lack a line end.
    if (begin < text.size())
        lines.push_back({begin, int(text.size()), int(text.size())});
    return lines;
}

QByteArray lineEndOf(const QByteArray& text, const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        if (line.hasLineEnd())
            return text.mid(line.contentEnd, line.end - line.contentEnd);
    }
    return "\n";
}

Parsed parse(const QByteArray& text, const Line& line) {
    const QString content =
        QString::fromUtf8(text.constData() + line.begin, line.contentEnd - line.begin).trimmed();
    if (content.startsWith(QLatin1Char('['))) {
        // The last bracket closes the name, and what follows it is ignored: "[a] ; note" is
        // section "a". An opening bracket with no closing one falls through to the key test below.
        const int close = content.lastIndexOf(QLatin1Char(']'));
        if (close > 0)
            return {Kind::Section, content.mid(1, close - 1).trimmed(), {}};
    }
    // The first equals sign splits the line, so "a=b=c" is key "a" with value "b=c". A comment
    // with an equals sign also parses as a key, its name starting with the comment character: ";
    // a=1" gives "; a".
    const int equals = content.indexOf(QLatin1Char('='));
    if (equals < 0)
        return {};
    return {Kind::Key, content.left(equals).trimmed(), content.mid(equals + 1).trimmed()};
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString withoutQuotes(const QString& value) {
    // The length test keeps a lone quote character as it is. One pair is removed and the inside is
    // not trimmed again, so quoted leading and trailing spaces survive.
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        return value.mid(1, value.size() - 2);
    return value;
}

// Where [section] and its key sit among the lines; -1 for what is missing. lastKey is the last
// key line of the section, whatever its name.
struct Place {
    int header = -1;
    int key = -1;
    int lastKey = -1;
    QString keyName;
    QString value;
};

Place locate(const QByteArray& text, const std::vector<Line>& lines, const QString& section,
             const QString& key) {
    Place place;
    for (int i = 0; i < int(lines.size()); ++i) {
        const Parsed parsed = parse(text, lines[i]);
        if (parsed.kind == Kind::Section) {
            // Any header after the matching one ends the search, even one with the same name. This
            // test must come before the name comparison, or a repeated section would move header.
            if (place.header >= 0)
                break;
            if (sameName(parsed.name, section))
                place.header = i;
        } else if (parsed.kind == Kind::Key && place.header >= 0) {
            place.lastKey = i;
            // The first match is kept, but the loop runs on to the section's end because lastKey
            // must reach its final key line.
            if (place.key < 0 && sameName(parsed.name, key)) {
                place.key = i;
                place.keyName = parsed.name;
                place.value = parsed.value;
            }
        }
    }
    return place;
}

QByteArray keyLine(const QString& key, const QString& value) {
    return (key + QLatin1Char('=') + value).toUtf8();
}

QByteArray insertedAfter(const QByteArray& text, const Line& line, const QByteArray& newLine,
                         const QByteArray& lineEnd) {
    // An unterminated line must be closed first, or the new key would join it: "[a]" becomes
    // "[a]\nk=v\n".
    QByteArray inserted = line.hasLineEnd() ? QByteArray() : lineEnd;
    inserted += newLine + lineEnd;
    QByteArray result = text;
    return result.insert(line.end, inserted);
}

QByteArray withSectionAppended(const QByteArray& text, const std::vector<Line>& lines,
                               const QString& section, const QByteArray& newKeyLine,
                               const QByteArray& lineEnd) {
    QByteArray result = text;
    if (!lines.empty()) {
        const Line& last = lines.back();
        if (!last.hasLineEnd())
            result += lineEnd;
        // A last line of nothing but whitespace already separates the sections. Otherwise one
        // blank line is added: "[a]\nk=1" becomes "[a]\nk=1\n\n[b]\nx=2\n".
        const bool lastIsBlank =
            text.mid(last.begin, last.contentEnd - last.begin).trimmed().isEmpty();
        if (!lastIsBlank)
            result += lineEnd;
    }
    return result + (QLatin1Char('[') + section + QLatin1Char(']')).toUtf8() + lineEnd +
           newKeyLine + lineEnd;
}

} // namespace

std::optional<QString> findValue(const QByteArray& text, const QString& section,
                                 const QString& key) {
    const Place place = locate(text, splitLines(text), section, key);
    // A missing section ends here too, since a key is recorded only after its header. A key with
    // nothing after the equals sign returns an empty string instead.
    if (place.key < 0)
        return std::nullopt;
    return withoutQuotes(place.value);
}

QByteArray withValue(const QByteArray& text, const QString& section, const QString& key,
                     const QString& value) {
    const std::vector<Line> lines = splitLines(text);
    const QByteArray lineEnd = lineEndOf(text, lines);
    const Place place = locate(text, lines, section, key);
    if (place.header < 0)
        return withSectionAppended(text, lines, section, keyLine(key, value), lineEnd);
    if (place.key < 0) {
        const int after = place.lastKey >= 0 ? place.lastKey : place.header;
        return insertedAfter(text, lines[after], keyLine(key, value), lineEnd);
    }
    const Line& line = lines[place.key];
    QByteArray result = text;
    // The range stops at contentEnd, so the line keeps its own line end even where it differs from
    // the first line's. Indentation, spaces around the equals sign and old quotes are not kept.
    return result.replace(line.begin, line.contentEnd - line.begin, keyLine(place.keyName, value));
}

} // namespace platform::ini
