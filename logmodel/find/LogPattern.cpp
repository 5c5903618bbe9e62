#include "LogPattern.h"

#include "LogPatternFold.h"

#include <QList>
#include <QtAlgorithms>

#include <algorithm>

namespace {

constexpr char32_t kReplacement = 0xfffd;

int utf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xc0 | c >> 6);
        out[1] = char(0x80 | (c & 0x3f));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xe0 | c >> 12);
        out[1] = char(0x80 | (c >> 6 & 0x3f));
        out[2] = char(0x80 | (c & 0x3f));
        return 3;
    }
    out[0] = char(0xf0 | c >> 18);
    out[1] = char(0x80 | (c >> 12 & 0x3f));
    out[2] = char(0x80 | (c >> 6 & 0x3f));
    out[3] = char(0x80 | (c & 0x3f));
    return 4;
}

// One test that every byte of `bytes` (not empty) passes: the bits they differ in are let go.
void coverBytes(const std::vector<uchar>& bytes, uchar* fold, uchar* want) {
    uchar differ = 0;
    for (const uchar b : bytes)
        differ |= uchar(b ^ bytes.front());
    *fold = differ;
    *want = uchar(bytes.front() | differ);
}

} // namespace

LogPattern::LogPattern(const QString& text, bool matchCase) : text_(text), matchCase_(matchCase) {
    // A lone surrogate, which no decoded line holds, comes out as U+FFFD.
    const QList<uint> characters = text.toUcs4();
    for (qsizetype i = 0; i < characters.size();) {
        const QList<uint> rest = characters.mid(i);
        const char32_t control = pictured(rest);
        if (control != 0) {
            const qsizetype length = control < 0x80 ? 2 : 4;
            addPictureUnit(rest.first(length), control);
            i += length;
        } else {
            addUnit(characters[i++]);
        }
    }
    if (isEmpty())
        return;
    planBytewise();
    planProbes();
    const bool escape = std::any_of(forms_.begin(), forms_.end(), [](const Form& f) {
        return std::find(f.bytes, f.bytes + f.size, '\x1b') != f.bytes + f.size;
    });
    aroundSequences_ =
        std::none_of(units_.begin(), units_.end(), [](const Unit& u) { return u.invalidByte; }) &&
        !escape;
}

// The control whose picture `text` starts with, as the log shows it (LogText.h): ^@ to ^_ and ^?,
// <80> to <9F>; with case off also ^a to ^z and the digits a to f in either case. 0 for none (^@
// stands for NUL, which never reaches the log).
char32_t LogPattern::pictured(const QList<uint>& text) const {
    const auto fold = [this](uint c) {
        return !matchCase_ && c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    };
    if (text.size() >= 2 && text[0] == '^') {
        const uint c = fold(text[1]);
        if ((c > '@' && c <= '_') || c == '?')
            return char32_t(c ^ 0x40);
    }
    if (text.size() >= 4 && text[0] == '<' && text[3] == '>') {
        const uint high = text[1];
        const uint low = fold(text[2]);
        const bool lowDigit = (low >= '0' && low <= '9') || (low >= 'A' && low <= 'F');
        if ((high == '8' || high == '9') && lowDigit)
            return char32_t(0x80 + (high - '8') * 16 + (low <= '9' ? low - '0' : low - 'A' + 10));
    }
    return 0;
}

// A picture matches the control it stands for, and its own characters as they may be received.
void LogPattern::addPictureUnit(const QList<uint>& picture, char32_t control) {
    Unit unit;
    unit.first = int(forms_.size());
    Form form;
    form.size = utf8(control, form.bytes);
    forms_.push_back(form);
    std::vector<QByteArray> spellings{QByteArray()};
    for (const uint c : picture) {
        std::vector<QByteArray> longer;
        // Pictures are ASCII, and so are the spellings that show them (not the Kelvin sign).
        for (const char32_t variant : matchCase_ ? std::vector<char32_t>{c} : caseVariants(c))
            if (variant < 0x80)
                for (const QByteArray& start : spellings)
                    longer.push_back(start + char(variant));
        spellings = longer;
    }
    for (const QByteArray& spelling : spellings) {
        Form literal;
        literal.size = int(spelling.size());
        std::copy(spelling.begin(), spelling.end(), literal.bytes);
        forms_.push_back(literal);
    }
    unit.count = int(forms_.size()) - unit.first;
    units_.push_back(unit);
}

qint64 LogPattern::memoryBytes() const {
    return qint64(sizeof(*this) + text_.capacity() * sizeof(QChar) +
                  forms_.capacity() * sizeof(Form) + units_.capacity() * sizeof(Unit) +
                  probes_.capacity() * sizeof(Probe) + want_.capacity() + fold_.capacity());
}

void LogPattern::addUnit(char32_t c) {
    Unit unit;
    unit.first = int(forms_.size());
    unit.invalidByte = c == kReplacement;
    for (const char32_t variant : matchCase_ ? std::vector<char32_t>{c} : caseVariants(c)) {
        Form form;
        form.size = utf8(variant, form.bytes);
        forms_.push_back(form);
    }
    unit.count = int(forms_.size()) - unit.first;
    units_.push_back(unit);
}

// The byte at `offset` of each form of `unit` that is `size` bytes long.
std::vector<uchar> LogPattern::bytesAt(const Unit& unit, int size, int offset) const {
    std::vector<uchar> bytes;
    for (int k = unit.first; k < unit.first + unit.count; ++k) {
        if (forms_[size_t(k)].size == size)
            bytes.push_back(uchar(forms_[size_t(k)].bytes[offset]));
    }
    // A byte shown as U+FFFD is one of 0x80 to 0xff.
    if (unit.invalidByte && size == 1)
        for (int b = 0x80; b <= 0xff; ++b)
            bytes.push_back(uchar(b));
    return bytes;
}

void LogPattern::planBytewise() {
    for (const Unit& unit : units_) {
        const int size = forms_[size_t(unit.first)].size;
        if (unit.invalidByte || int(bytesAt(unit, size, 0).size()) != unit.count)
            return;
        // The bytes that pass the tests of all offsets must be the forms and no more.
        qint64 passing = 1;
        for (int offset = 0; offset < size; ++offset) {
            uchar fold = 0;
            uchar want = 0;
            coverBytes(bytesAt(unit, size, offset), &fold, &want);
            passing <<= qPopulationCount(fold);
            fold_.append(char(fold));
            want_.append(char(want));
        }
        if (passing != unit.count) {
            fold_.clear();
            want_.clear();
            return;
        }
    }
    bytewise_ = true;
}

// For each length of the first character's forms, two bytes: the last of the first character,
// and the last at an offset known from that length, the end of the characters after it whose
// forms are all of one length. The last byte of a character, not its first, tells letters of
// one script apart.
void LogPattern::planProbes() {
    const Unit& first = units_.front();
    for (int size = 1; size <= kMaxProbes; ++size) {
        if (bytesAt(first, size, 0).empty())
            continue;
        int tail = size - 1;
        const Unit* tailUnit = &first;
        int tailSize = size;
        for (size_t u = 1; u < units_.size(); ++u) {
            const Unit& unit = units_[u];
            const int unitSize = forms_[size_t(unit.first)].size;
            if (unit.invalidByte || int(bytesAt(unit, unitSize, 0).size()) != unit.count)
                break;
            tail += unitSize;
            tailUnit = &unit;
            tailSize = unitSize;
        }
        Probe probe;
        probe.head = size - 1;
        probe.tail = tail;
        coverBytes(bytesAt(first, size, size - 1), &probe.headFold, &probe.headWant);
        coverBytes(bytesAt(*tailUnit, tailSize, tailSize - 1), &probe.tailFold, &probe.tailWant);
        probes_.push_back(probe);
        longestTail_ = qMax(longestTail_, tail);
    }
}
