#include "AccessRow.h"

#include "Feeder.h"
#include "Listening.h"
#include "LogHexDump.h"
#include "LogView.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <functional>

namespace {

constexpr int kLineBytes = 81; // on the wire, LF included
constexpr int kRange = 4096;

constexpr int kStampLength = 14; // "HH:mm:ss.zzz" and two spaces

// Line `k` of the log as received: 80 letters of ASCII, or 40 of Cyrillic and accented Latin
// letters, two bytes each in UTF-8.
QString lineOf(qint64 k, bool ascii) {
    if (ascii)
        return QString::fromLatin1(Feeder::lineText(k, kLineBytes));
    QString text(40, Qt::Uninitialized);
    for (int j = 0; j < text.size(); ++j)
        text[j] = QChar(char16_t(j % 2 ? 0x430 + (k + j) % 32 : 0xe0 + (k + j) % 26));
    return text;
}

// What the accessible text holds at start .. end-1 with every line as lineOf gives it and,
// with `stamped`, each after its time stamp (whose digits are not checked: '#' matches any).
QString expectedText(qint64 start, qint64 end, bool ascii, bool stamped) {
    const qint64 span = lineOf(0, ascii).size() + 1 + (stamped ? kStampLength : 0);
    QString text;
    for (qint64 line = start / span; line * span < end; ++line) {
        QString whole =
            (stamped ? QString(kStampLength, u'#') : QString()) + lineOf(line, ascii) + u'\n';
        const qint64 from = qMax(start, line * span) - line * span;
        const qint64 to = qMin(end, (line + 1) * span) - line * span;
        text += QStringView(whole).mid(from, to - from);
    }
    return text;
}

bool matches(const QString& got, const QString& expected) {
    if (got.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < got.size(); ++i)
        if (expected[i] != u'#' && got[i] != expected[i])
            return false;
    return true;
}

double msOf(const std::function<void()>& ask) {
    QElapsedTimer clock;
    clock.start();
    ask();
    return double(clock.nsecsElapsed()) / 1e6;
}

double worstMs(const std::function<void()>& ask) {
    double worst = 0;
    for (int i = 0; i < kAccessAsks; ++i)
        worst = qMax(worst, msOf(ask));
    return worst;
}

// The line at the caret, as a screen reader reads it when the log gets the focus or changes.
QString lineAtCaret(QAccessibleTextInterface* text) {
    int start = 0;
    int end = 0;
    return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
}

class AccessRun {
public:
    explicit AccessRun(const AccessPlan& plan) : plan_(plan) {
        view_.resize(660, 444);
        view_.show();
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        for (qint64 k = 0; k < plan.lines; ++k)
            view_.addLine(lineOf(k, plan.ascii).toUtf8(), start + k);
        view_.moveToEnd();
        QCoreApplication::processEvents();
    }

    AccessResult run() {
        AccessResult result;
        result.listening = startListening();
        text_ = QAccessible::queryAccessibleInterface(&view_)->textInterface();
        int count = 0;
        result.firstCountMs = msOf([&] { count = text_->characterCount(); });
        int caret = 0;
        result.firstCaretMs = msOf([&] { caret = text_->cursorPosition(); });
        QString line;
        int start = 0;
        int end = 0;
        result.firstLineMs = msOf(
            [&] { line = text_->textAtOffset(caret, QAccessible::LineBoundary, &start, &end); });
        result.sameText = result.listening && caret == count && count == expectedCount(false) &&
                          matches(line, expectedText(start, end, plan_.ascii, false)) &&
                          line == lineOf(plan_.lines - 1, plan_.ascii);
        result.countMs = worstMs([this] { text_->characterCount(); });
        readRanges(count, &result);
        result.stampsOnMs = switchStamps(true, &result.sameText);
        result.stampsOffMs = switchStamps(false, &result.sameText);
        result.rawMs = switchMode(LogTextMode::Raw, &result.sameText);
        result.hexMs = switchMode(LogTextMode::Hex, &result.sameText);
        result.styledMs = switchMode(LogTextMode::Styled, &result.sameText);
        return result;
    }

private:
    qint64 expectedCount(bool stamped) const {
        return plan_.lines * (lineOf(0, plan_.ascii).size() + 1 + (stamped ? kStampLength : 0)) - 1;
    }

    void readRanges(int count, AccessResult* result) {
        const int starts[] = {0, count / 2, count - kRange};
        double* figures[] = {&result->startMs, &result->middleMs, &result->endMs};
        for (int k = 0; k < 3; ++k) {
            // A range that starts a little further on each ask, as reading on does.
            int at = starts[k];
            *figures[k] = worstMs([&] {
                const QString got = text_->text(at, at + kRange);
                result->sameText &= matches(got, expectedText(at, at + kRange, plan_.ascii, false));
                at = qMin(at + 7, count - kRange);
            });
        }
    }

    // The longest answer while Time Stamps are switched: the switch with the catch-up and
    // repaint it leaves, then each question a screen reader asks once told of the change.
    double switchStamps(bool shown, bool* right) {
        int caret = 0;
        int count = 0;
        QString line;
        double longest =
            switchAndAsk([&] { view_.setArrivalTimesShown(shown); }, caret, count, line);
        const qint64 middle = count / 2;
        QString range;
        longest = qMax(longest, msOf([&] { range = text_->text(int(middle), int(middle) + 100); }));
        *right &= count == expectedCount(shown) && caret == count &&
                  matches(line, expectedText(count - (line.size()), count, plan_.ascii, shown)) &&
                  matches(range, expectedText(middle, middle + 100, plan_.ascii, shown));
        return longest;
    }

    // The same for the ways lines show: plain lines show the same raw, and as dumps a line of
    // 80 bytes has 5 rows of 16.
    double switchMode(LogTextMode mode, bool* right) {
        int caret = 0;
        int count = 0;
        QString line;
        const double longest = switchAndAsk([&] { view_.setTextMode(mode); }, caret, count, line);
        const QByteArray last = view_.line(view_.lineCount() - 1);
        const qint64 lineUnits = mode == LogTextMode::Hex ? logHexDump::length(last.size())
                                                          : lineOf(0, plan_.ascii).size();
        // Past INT_MAX characters the text is the newest lines that fit (LogAccessText.h).
        const qint64 whole = plan_.lines * (lineUnits + 1) - 1;
        const bool counted =
            whole <= INT_MAX ? count == whole : count <= INT_MAX && count > INT_MAX - lineUnits - 1;
        // A dump's rows are lines of their own: the caret's line is the last row.
        const QString lastText = view_.lineText(view_.lineCount() - 1);
        *right &= counted && caret == count &&
                  line == QStringView(lastText).mid(lastText.lastIndexOf(u'\n') + 1);
        return longest;
    }

    // The longest of: `change` with the catch-up and repaint it leaves, then each question a
    // screen reader asks first once told of it (the caret, its line, the count).
    double switchAndAsk(const std::function<void()>& change, int& caret, int& count,
                        QString& line) {
        double longest = msOf([&] {
            change();
            QCoreApplication::sendPostedEvents();
            view_.viewport()->repaint();
        });
        longest = qMax(longest, msOf([&] { caret = text_->cursorPosition(); }));
        longest = qMax(longest, msOf([&] { line = lineAtCaret(text_); }));
        longest = qMax(longest, msOf([&] { count = text_->characterCount(); }));
        return longest;
    }

    AccessPlan plan_;
    LogView view_;
    QAccessibleTextInterface* text_ = nullptr;
};

} // namespace

AccessResult runAccessRow(const AccessPlan& plan) {
    return AccessRun(plan).run();
}
