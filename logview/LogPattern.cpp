#include "LogPattern.h"

#include <cstring>

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

LogPattern::LogPattern(const QString& text, bool matchCase) : matchCase_(matchCase) {
    want_ = text.toLocal8Bit();
    fold_ = QByteArray(want_.size(), '\0');
    // Letters differ from their other case only in bit 0x20, and no other byte ORs to the same
    // value, so OR-ing that bit in on both sides matches exactly the two cases.
    for (qsizetype i = 0; i < want_.size(); ++i) {
        if (!matchCase && isAsciiLetter(want_[i])) {
            fold_[i] = 0x20;
            want_[i] = char(want_[i] | 0x20);
        }
    }
}

bool LogPattern::matchesAt(const char* at) const {
    const qsizetype n = want_.size();
    if (matchCase_)
        return std::memcmp(at, want_.constData(), size_t(n)) == 0;
    for (qsizetype i = 0; i < n; ++i)
        if (char(at[i] | fold_[i]) != want_[i])
            return false;
    return true;
}

qsizetype LogPattern::firstMatch(const char* text, qsizetype from, qsizetype end) const {
    const qsizetype n = want_.size();
    const qsizetype lastStart = end - n;
    const uchar firstFold = uchar(fold_[0]);
    const uchar firstWant = uchar(want_[0]);
    const uchar lastFold = uchar(fold_[n - 1]);
    const uchar lastWant = uchar(want_[n - 1]);
    qsizetype at = from;
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Sixteen candidate starts at a time: those whose first and last byte fit are checked whole.
    typedef uchar Bytes __attribute__((vector_size(16)));
    const Bytes firstFolds = Bytes{} + firstFold;
    const Bytes firstWants = Bytes{} + firstWant;
    const Bytes lastFolds = Bytes{} + lastFold;
    const Bytes lastWants = Bytes{} + lastWant;
    for (; at + 15 <= lastStart; at += 16) {
        Bytes head;
        Bytes tail;
        std::memcpy(&head, text + at, sizeof head);
        std::memcpy(&tail, text + at + n - 1, sizeof tail);
        const Bytes hits =
            Bytes(((head | firstFolds) == firstWants) & ((tail | lastFolds) == lastWants));
        quint64 halves[2];
        std::memcpy(halves, &hits, sizeof halves);
        for (int half = 0; half < 2; ++half) {
            quint64 bits = halves[half] & 0x8080808080808080ull;
            for (; bits != 0; bits &= bits - 1) {
                const qsizetype start = at + half * 8 + __builtin_ctzll(bits) / 8;
                if (matchesAt(text + start))
                    return start;
            }
        }
    }
#endif
    for (; at <= lastStart; ++at) {
        if (uchar(text[at] | firstFold) == firstWant &&
            uchar(text[at + n - 1] | lastFold) == lastWant && matchesAt(text + at))
            return at;
    }
    return -1;
}
