#include "natural_order.h"

namespace platform {

namespace {

// Kernel names are ASCII; other scripts' digits are ordinary characters here.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The digit run of `s` that starts at `pos`, its leading zeros skipped.
QStringView digitRun(const QString& s, qsizetype& pos) {
    while (pos < s.size() && s[pos] == u'0' && pos + 1 < s.size() && isDigit(s[pos + 1]))
        ++pos;
    const qsizetype start = pos;
    while (pos < s.size() && isDigit(s[pos]))
        ++pos;
    return QStringView(s).mid(start, pos - start);
}

// <0, 0 or >0 as the digit runs compare by value; runs have no leading zeros.
int compareRuns(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

bool naturalLess(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const int order = compareRuns(digitRun(a, i), digitRun(b, j));
            if (order != 0)
                return order < 0;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return j < b.size();
    return a < b;
}

} // namespace platform
