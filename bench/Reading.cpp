#include "Reading.h"

#include "Feeder.h"
#include "LogFind.h"
#include "LogView.h"
#include "ProcessStats.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScrollBar>

#include <functional>
#include <vector>

namespace {

constexpr int kLineBytes = 80; // on the wire, LF included
constexpr qint64 kLimitMs = 60000;

// The line in the middle of the log that holds the only match.
QByteArray needleLine() {
    // 21 bytes of text and 58 dashes make 79; the LF is the 80th byte on the wire.
    return "reading: needle-4242 " + QByteArray(kLineBytes - 22, '-');
}

// The same for the log of accented and Cyrillic text; its match is beyond ASCII but for "-t".
QByteArray accentedNeedleLine() {
    const QByteArray text = QStringLiteral("\u0447\u0442\u0435\u043d\u0438\u0435: "
                                           "\u0418\u0433\u043e\u043b\u043a\u0430-\u00c9t\u00e9 ")
                                .toUtf8();
    // Padded by bytes, not by characters: the 19 characters above take 33 bytes in UTF-8, so 46
    // dashes fill the line to 79.
    return text + QByteArray(kLineBytes - 1 - text.size(), '-');
}

// A line of accented Latin and Cyrillic letters of two bytes each, one in three a capital, the
// letters moving on by one from line to line as the ASCII lines' do.
QByteArray accentedLineText(qint64 k) {
    struct Letter {
        QByteArray small;
        QByteArray capital;
    };
    // Built on the first call and kept: 32 Cyrillic and 30 Latin letters, 62 in all. Small and
    // capital both take two bytes, so the choice between them never changes a line's length.
    static const std::vector<Letter> letters = [] {
        std::vector<Letter> all;
        const auto add = [&all](char32_t c) {
            const QString small = QString::fromUcs4(&c, 1);
            all.push_back(Letter{small.toUtf8(), small.toUpper().toUtf8()});
        };
        for (char32_t c = 0x430; c <= 0x44f; ++c)
            add(c);
        for (char32_t c = 0xe0; c <= 0xfe; ++c)
            if (c != 0xf7) // the division sign
                add(c);
        return all;
    }();
    QByteArray text;
    text.reserve(kLineBytes - 1);
    // 39 letters of two bytes are 78 bytes; the space at the end makes 79, and the LF 80.
    for (qint64 j = 0; j < (kLineBytes - 2) / 2; ++j) {
        const Letter& letter = letters[size_t((k + j) % qint64(letters.size()))];
        // Counted from k + j, not from the letter's place in the list. As 62 is no multiple of 3,
        // a letter that is a capital at 0 is small when it comes round again at 62.
        text += (k + j) % 3 == 0 ? letter.capital : letter.small;
    }
    return text + ' ';
}

double msSince(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// Runs the event loop until `done` holds, while a call posted to the loop again and again notes
// the longest it waited to be run, as input and repaints wait; returns the milliseconds until
// done (or the limit).
double runUntil(const std::function<bool()>& done, double* longestWaitMs) {
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer posted;
    QEventLoop loop;
    // One call is in the queue at a time, and it posts the next only after it has run, so the
    // other events get their turn in between. The wait is noted before `done` is looked at, so the
    // last one counts too. *longestWaitMs is only ever raised, so a caller can pass the same
    // variable to several runs.
    std::function<void()> beat = [&] {
        *longestWaitMs = qMax(*longestWaitMs, msSince(posted));
        if (done() || clock.elapsed() > kLimitMs)
            return loop.quit();
        posted.restart();
        QMetaObject::invokeMethod(&loop, beat, Qt::QueuedConnection);
    };
    posted.start();
    QMetaObject::invokeMethod(&loop, beat, Qt::QueuedConnection);
    loop.exec();
    return msSince(clock);
}

// The milliseconds from the switch to the finished repaint. The events the switch posted are
// delivered first, and repaint() paints at once where update() would leave the painting outside
// the measured time.
double switchMs(LogView& view, bool shown) {
    QElapsedTimer clock;
    clock.start();
    view.setArrivalTimesShown(shown);
    QCoreApplication::sendPostedEvents();
    view.viewport()->repaint();
    return msSince(clock);
}

// The same measure as switchMs, for a change of text mode.
double modeMs(LogView& view, LogTextMode mode) {
    QElapsedTimer clock;
    clock.start();
    view.setTextMode(mode);
    QCoreApplication::sendPostedEvents();
    view.viewport()->repaint();
    return msSince(clock);
}

SwitchFigures modeFigures(LogView& view) {
    SwitchFigures figures;
    figures.onMs = modeMs(view, LogTextMode::Raw);
    figures.offMs = modeMs(view, LogTextMode::Hex);
    figures.backMs = modeMs(view, LogTextMode::Styled);
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    figures.onAwayMs = modeMs(view, LogTextMode::Raw);
    figures.offAwayMs = modeMs(view, LogTextMode::Hex);
    figures.backAwayMs = modeMs(view, LogTextMode::Styled);
    view.scrollToEnd();
    return figures;
}

// Select all + copy under `mode`, the copy asked for from an event as a key press would: the
// longest a posted event waited meanwhile (what the window holds input up) and the time until
// the clipboard has the text.
CopyFigures copyFigures(LogView& view, LogTextMode mode) {
    view.setTextMode(mode);
    QCoreApplication::processEvents();
    view.selectAll();
    QClipboard* clipboard = QGuiApplication::clipboard();
    bool copied = false;
    const QMetaObject::Connection changed =
        QObject::connect(clipboard, &QClipboard::dataChanged, [&] { copied = true; });
    QMetaObject::invokeMethod(
        &view, [&] { view.copy(); }, Qt::QueuedConnection);
    CopyFigures figures;
    figures.ms = runUntil([&] { return copied; }, &figures.heldMs);
    QObject::disconnect(changed);
    figures.characters = clipboard->text().size();
    clipboard->clear();
    view.clearSelection();
    view.setTextMode(LogTextMode::Styled);
    QCoreApplication::processEvents();
    return figures;
}

SwitchFigures timeStampFigures(LogView& view) {
    SwitchFigures figures;
    figures.onMs = switchMs(view, true);
    figures.offMs = switchMs(view, false);
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    figures.onAwayMs = switchMs(view, true);
    figures.offAwayMs = switchMs(view, false);
    view.scrollToEnd();
    return figures;
}

double textSizeMs(LogView& view, int pixels) {
    QFont font = view.font();
    font.setPixelSize(pixels);
    QElapsedTimer clock;
    clock.start();
    view.setFont(font);
    QCoreApplication::sendPostedEvents();
    view.viewport()->repaint();
    return msSince(clock);
}

// A step of View > Larger Text and back, as the keys make it.
void measureTextSizes(LogView& view, ReadingFigures* figures) {
    const int start = view.font().pixelSize();
    figures->pixels = start;
    figures->sizes.onMs = textSizeMs(view, start + 2);
    figures->sizes.offMs = textSizeMs(view, start);
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    figures->sizes.onAwayMs = textSizeMs(view, start + 2);
    figures->sizes.offAwayMs = textSizeMs(view, start);
    view.scrollToEnd();
}

// One search: its full count, and with `needleAt` the next match from just after it.
FindFigures findFigures(LogView& view, const char* text, bool matchCase, qint64 needleAt) {
    FindFigures figures;
    LogFind find(view.model());
    double wait = 0;
    find.setPattern(LogPattern(QString::fromUtf8(text), matchCase));
    figures.countMs = runUntil([&] { return find.count() >= 0; }, &wait);
    figures.count = find.count();
    if (needleAt >= 0) {
        // From just after the only match: the search goes to the end and around to find it.
        bool found = false;
        LogMatch match;
        QObject::connect(&find, &LogFind::found, [&](const LogMatch& m, bool) {
            found = true;
            match = m;
        });
        find.findNext(int(needleAt) + 1, 0);
        figures.nextMs = runUntil([&] { return found; }, &wait);
        figures.rightLine = match.line == needleAt;
    }
    figures.sliceMs = double(find.longestSliceNs()) / 1e6;
    figures.waitMs = wait;
    figures.memoryBytes = find.memoryBytes();
    figures.memoryShare =
        100.0 * double(find.memoryBytes()) / double(qMax<qint64>(1, view.store().textBytes()));
    return figures;
}

// The lines get arrival times one millisecond apart, counted up from now, whatever the time adding
// them takes.
void fill(LogView& view, qint64 lines, const std::function<QByteArray(qint64)>& lineText) {
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    for (qint64 k = 0; k < lines; ++k)
        view.addLine(lineText(k), start + k);
    view.moveToEnd();
    QCoreApplication::processEvents();
}

ReadingResult shortLinesMemory(qint64 lines) {
    constexpr int kShortLineBytes = 14; // on the wire, CR+LF included
    LogView view;
    view.resize(660, 444);
    view.show();
    QCoreApplication::processEvents();
    trimHeap();
    const qint64 before = residentBytes();
    fill(view, lines, [](qint64 k) { return Feeder::lineText(k, kShortLineBytes - 1); });
    trimHeap();
    ReadingResult result;
    result.memoryPerByte =
        double(residentBytes() - before) / double(qMax<qint64>(1, lines * kShortLineBytes));
    return result;
}

} // namespace

const char* const kExactNeedle = "needle-4242";
const char* const kFoldedNeedle = "NEEDLE-4242";
const char* const kCommonPattern = "xyz";
const char* const kAccentedExactNeedle = "\u0418\u0433\u043e\u043b\u043a\u0430-\u00c9t\u00e9";
const char* const kAccentedFoldedNeedle = "\u0438\u0433\u043e\u043b\u043a\u0430-\u00c9T\u00c9";
const char* const kAccentedCommonPattern = "\u042d\u042e\u042f";

ReadingResult runReadingRow(const ReadingPlan& plan) {
    const qint64 lines = plan.lines;
    if (plan.kind == QLatin1String("short"))
        return shortLinesMemory(lines);
    const bool coloured = plan.kind == QLatin1String("coloured");
    ReadingResult result;
    LogView view;
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(14);
    view.setFont(font);
    view.resize(660, 444);
    view.show();
    QCoreApplication::processEvents();
    trimHeap();
    const qint64 before = residentBytes();
    const qint64 needleAt = lines / 2;
    fill(view, lines, [&](qint64 k) {
        return k == needleAt ? needleLine() : Feeder::lineText(k, kLineBytes, coloured);
    });
    trimHeap();
    result.memoryPerByte =
        double(residentBytes() - before) / double(qMax<qint64>(1, lines * kLineBytes));
    result.stamps = timeStampFigures(view);
    result.modes = modeFigures(view);
    measureTextSizes(view, &result.ascii);
    result.copy = copyFigures(view, LogTextMode::Styled);
    result.hexCopy = copyFigures(view, LogTextMode::Hex);
    result.ascii.exact = findFigures(view, kExactNeedle, true, needleAt);
    result.ascii.folded = findFigures(view, kFoldedNeedle, false, needleAt);
    result.ascii.common = findFigures(view, kCommonPattern, false, -1);
    if (coloured)
        return result;

    view.clearLines();
    trimHeap();
    fill(view, lines,
         [&](qint64 k) { return k == needleAt ? accentedNeedleLine() : accentedLineText(k); });
    measureTextSizes(view, &result.accented);
    result.accented.exact = findFigures(view, kAccentedExactNeedle, true, needleAt);
    result.accented.folded = findFigures(view, kAccentedFoldedNeedle, false, needleAt);
    result.accented.common = findFigures(view, kAccentedCommonPattern, false, -1);
    return result;
}
