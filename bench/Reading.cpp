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

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kLineBytes = 80; // on the wire, LF included
constexpr qint64 kLimitMs = 60000;

// The line in the middle of the log that holds the only match.
QByteArray needleLine() {
    return "reading: needle-4242 " + QByteArray(kLineBytes - 22, '-');
}

// The same for the log of accented and Cyrillic text; its match is beyond ASCII but for "-t".
QByteArray accentedNeedleLine() {
    const QByteArray text = QStringLiteral("\u0447\u0442\u0435\u043d\u0438\u0435: "
                                           "\u0418\u0433\u043e\u043b\u043a\u0430-\u00c9t\u00e9 ")
                                .toUtf8();
    return text + QByteArray(kLineBytes - 1 - text.size(), '-');
}

// A line of accented Latin and Cyrillic letters of two bytes each, one in three a capital, the
// letters moving on by one from line to line as the ASCII lines' do.
QByteArray accentedLineText(qint64 k) {
    struct Letter {
        QByteArray small;
        QByteArray capital;
    };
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
    for (qint64 j = 0; j < (kLineBytes - 2) / 2; ++j) {
        const Letter& letter = letters[size_t((k + j) % qint64(letters.size()))];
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

double switchMs(LogView& view, bool shown) {
    QElapsedTimer clock;
    clock.start();
    view.setArrivalTimesShown(shown);
    QCoreApplication::sendPostedEvents();
    view.viewport()->repaint();
    return msSince(clock);
}

double modeMs(LogView& view, LogTextMode mode) {
    QElapsedTimer clock;
    clock.start();
    view.setTextMode(mode);
    QCoreApplication::sendPostedEvents();
    view.viewport()->repaint();
    return msSince(clock);
}

void printModes(LogView& view) {
    const double raw = modeMs(view, LogTextMode::Raw);
    const double hex = modeMs(view, LogTextMode::Hex);
    const double styled = modeMs(view, LogTextMode::Styled);
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    const double rawAway = modeMs(view, LogTextMode::Raw);
    const double hexAway = modeMs(view, LogTextMode::Hex);
    const double styledAway = modeMs(view, LogTextMode::Styled);
    std::printf("  View > Raw / Hex / neither: %.1f / %.1f / %.1f ms at the end, %.1f / %.1f / "
                "%.1f ms scrolled to the middle (target 50 ms)\n",
                raw, hex, styled, rawAway, hexAway, styledAway);
    view.scrollToEnd();
}

// Select all + copy under `mode`, the copy asked for from an event as a key press would: the
// longest a posted event waited meanwhile (what the window holds input up) and the time until
// the clipboard has the text.
void printCopy(LogView& view, LogTextMode mode, const char* name) {
    view.setTextMode(mode);
    QCoreApplication::processEvents();
    view.selectAll();
    QClipboard* clipboard = QGuiApplication::clipboard();
    bool copied = false;
    const QMetaObject::Connection changed =
        QObject::connect(clipboard, &QClipboard::dataChanged, [&] { copied = true; });
    QMetaObject::invokeMethod(
        &view, [&] { view.copy(); }, Qt::QueuedConnection);
    double wait = 0;
    const double ms = runUntil([&] { return copied; }, &wait);
    QObject::disconnect(changed);
    const qsizetype characters = clipboard->text().size();
    std::printf("  select all + copy, %s: window held at most %.1f ms (target 100 ms), on the "
                "clipboard after %.0f ms, %lld characters\n",
                name, wait, ms, qlonglong(characters));
    clipboard->clear();
    view.clearSelection();
    view.setTextMode(LogTextMode::Styled);
    QCoreApplication::processEvents();
}

void printTimeStamps(LogView& view) {
    const double onAtEnd = switchMs(view, true);
    const double offAtEnd = switchMs(view, false);
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    const double onAway = switchMs(view, true);
    const double offAway = switchMs(view, false);
    std::printf("  time stamps on/off: %.1f / %.1f ms at the end, %.1f / %.1f ms scrolled to the "
                "middle (target 50 ms)\n",
                onAtEnd, offAtEnd, onAway, offAway);
    view.scrollToEnd();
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
void printTextSizes(LogView& view) {
    const int start = view.font().pixelSize();
    const double largerAtEnd = textSizeMs(view, start + 2);
    const double backAtEnd = textSizeMs(view, start);
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    const double largerAway = textSizeMs(view, start + 2);
    const double backAway = textSizeMs(view, start);
    std::printf("  text %d px, %d px and back: %.1f / %.1f ms at the end, %.1f / %.1f ms scrolled "
                "to the middle (target 50 ms)\n",
                start, start + 2, largerAtEnd, backAtEnd, largerAway, backAway);
    view.scrollToEnd();
}

// Prints the figures of one search and returns the milliseconds of its full count.
double printFind(LogView& view, const char* text, bool matchCase, qint64 needleAt) {
    LogFind find(view.model());
    double wait = 0;
    find.setPattern(LogPattern(QString::fromUtf8(text), matchCase));
    const double countMs = runUntil([&] { return find.count() >= 0; }, &wait);
    const qint64 count = find.count();
    QString next = QStringLiteral("-");
    if (needleAt >= 0) {
        // From just after the only match: the search goes to the end and around to find it.
        bool found = false;
        LogMatch match;
        QObject::connect(&find, &LogFind::found, [&](const LogMatch& m, bool) {
            found = true;
            match = m;
        });
        find.findNext(int(needleAt) + 1, 0);
        const double ms = runUntil([&] { return found; }, &wait);
        next = QString::asprintf("%.0f ms%s", ms, match.line == needleAt ? "" : " (WRONG LINE)");
    }
    std::printf("  find \"%s\", case %s: next match %s, count %.0f ms (%lld), longest slice "
                "%.1f ms, longest wait of a posted event %.1f ms\n",
                text, matchCase ? "on" : "off", qPrintable(next), countMs, count,
                double(find.longestSliceNs()) / 1e6, wait);
    std::printf("    find's memory: %lld bytes, %.4f %% of the log's text\n", find.memoryBytes(),
                100.0 * double(find.memoryBytes()) /
                    double(qMax<qint64>(1, view.store().textBytes())));
    return countMs;
}

void fill(LogView& view, qint64 lines, const std::function<QByteArray(qint64)>& lineText) {
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    for (qint64 k = 0; k < lines; ++k)
        view.addLine(lineText(k), start + k);
    view.moveToEnd();
    QCoreApplication::processEvents();
}

} // namespace

void runShortLinesMemory(qint64 lines) {
    constexpr int kShortLineBytes = 14; // on the wire, CR+LF included
    LogView view;
    view.resize(660, 444);
    view.show();
    QCoreApplication::processEvents();
    trimHeap();
    const qint64 before = residentBytes();
    fill(view, lines, [](qint64 k) { return Feeder::lineText(k, kShortLineBytes - 1); });
    trimHeap();
    const double perByte =
        double(residentBytes() - before) / double(qMax<qint64>(1, lines * kShortLineBytes));
    std::printf("\na log of %lld received lines of %d bytes (12 of text, CR+LF):\n", lines,
                kShortLineBytes);
    std::printf("  log memory: %.3f bytes per logged byte, arrival times included (target 1.2)\n",
                perByte);
    std::fflush(stdout);
}

void runReading(qint64 lines, bool coloured) {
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
    const double perByte =
        double(residentBytes() - before) / double(qMax<qint64>(1, lines * kLineBytes));
    std::printf("\nreading a log of %lld received %slines of %d bytes:\n", lines,
                coloured ? "coloured trace " : "", kLineBytes);
    std::printf("  log memory: %.3f bytes per logged byte, arrival times included (target 1.2)\n",
                perByte);
    printTimeStamps(view);
    printModes(view);
    printTextSizes(view);
    printCopy(view, LogTextMode::Styled, "as it shows");
    printCopy(view, LogTextMode::Hex, "View > Hex");
    printFind(view, "needle-4242", true, needleAt);
    const double asciiMs = printFind(view, "NEEDLE-4242", false, needleAt);
    printFind(view, "xyz", false, -1);
    if (coloured) {
        std::fflush(stdout);
        return;
    }

    view.clearLines();
    trimHeap();
    fill(view, lines,
         [&](qint64 k) { return k == needleAt ? accentedNeedleLine() : accentedLineText(k); });
    std::printf("  the same over %lld lines of accented and Cyrillic letters, two bytes each:\n",
                lines);
    printTextSizes(view);
    printFind(view, "\u0418\u0433\u043e\u043b\u043a\u0430-\u00c9t\u00e9", true, needleAt);
    const double accentedMs =
        printFind(view, "\u0438\u0433\u043e\u043b\u043a\u0430-\u00c9T\u00c9", false, needleAt);
    printFind(view, "\u042d\u042e\u042f", false, -1);
    std::printf("  full count with case off: %.0f ms over accented and Cyrillic text, %.0f ms over "
                "ASCII (target at most twice)\n",
                accentedMs, asciiMs);
    std::fflush(stdout);
}
