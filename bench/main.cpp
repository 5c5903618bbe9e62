// vantiro_bench: the log at full speed, and the window while its board is quiet, measured.
// Drives the real window offscreen with a pseudo-terminal board, and beside it the reference
// (QPlainTextEdit batched per tick), and prints one table row per run (the log table). Then the
// quiet table: the real window monitoring a silent board and a slow one (11,520 B/s of 80- and
// 14-byte lines), offscreen and on an X display, CPU of the whole process, median of 3 runs.
// Each row runs in a child process of its own (this program started with --row, --quiet-row or
// --reading-row), so its memory and CPU figures start from nothing.
//
//   vantiro_bench                     quick: 2 s of data per row
//   vantiro_bench --seconds 60        the full runs (the quiet table's targets are for 30 s)
//   vantiro_bench --views window --prefill 0,10000000 --lines 80 --rates 1000000
//   vantiro_bench --tables quiet --seconds 30
//   vantiro_bench --tables send       the sending rows (SendingRow.h)
//
// X rows run on the display DISPLAY names; without one, each run starts an Xvfb of its own
// through xvfb-run (Debian: xvfb). Without either they are left out, and the heading says so.
//
// Views: "window" is the real window fed by a pseudo-terminal board; "plain" is the reference,
// QPlainTextEdit behind the same read loop and line assembler, batched per tick; "view" and
// "viewplain" are the log view and QPlainTextEdit alone, fed in process through the line
// assembler every 50 ms, for rates beyond what the window's read loop takes from a
// pseudo-terminal. Rates are bytes per second; 0 is as fast as the pseudo-terminal takes them.
// The reference is not run with more than 10^6 lines in the log unless --reference-all is given
// (it needs about 8 GB and many minutes to hold 10^7).
//
// After the log table, the reading section (--reading, log sizes in lines, 0 for none): find and
// arrival times over a log of 10^7 lines. Then the accessibility figures (alone with
// --accessibility): the log's accessible text at 10^7 lines of ASCII and of Cyrillic text, read
// by a listener that appears once they are in (its first questions, the character count, 4 KiB
// ranges at the start, the middle and the end, Time Stamps switched while it listens), and the
// log view fed at 1 MB/s quiet, then with
// an assistive technology listening in half-second turns (ListeningTurns), whose CPU with and
// without is compared.

#include "AccessRow.h"
#include "BusyClock.h"
#include "ChildRun.h"
#include "QuietTable.h"
#include "Reading.h"
#include "Record.h"
#include "Row.h"
#include "SendingRow.h"
#include "Table.h"
#include "accessible/LogAccessible.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>

#include <cstdio>
#include <exception>

namespace {

QList<qint64> numbersOf(const QString& text) {
    QList<qint64> numbers;
    for (const QString& word : text.split(u',', Qt::SkipEmptyParts))
        numbers.append(word.toLongLong());
    return numbers;
}

// Runs one row of any table in this process and prints its result line.
int runChildRow(int argc, char** argv, const QString& row, bool quiet) {
    const QuietPlan quietPlan = planOf<QuietPlan>(row);
    qputenv("QT_QPA_PLATFORM",
            quiet && quietPlan.display == QLatin1String("x") ? "xcb" : "offscreen");
    BusyClock app(argc, argv);
    // As the window does before it makes its log: Qt asks for a widget's accessible side as the
    // widget is made, and a bare view made before this would keep the answer it got without it.
    installLogAccessibleFactory();
    try {
        QString result;
        if (quiet)
            result = recordLine(runQuietRow(quietPlan));
        else if (row.startsWith(QLatin1String("access=")))
            result = recordLine(runAccessRow(planOf<AccessPlan>(row)));
        else
            result = recordLine(runRow(planOf<RowPlan>(row)));
        std::printf("%s\n", qPrintable(result));
    } catch (const std::exception& error) {
        // No result line: the parent shows the row as failed.
        std::fprintf(stderr, "vantiro_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}

int runSendChild(int argc, char** argv, const QString& row) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BusyClock app(argc, argv);
    try {
        std::printf("%s\n", qPrintable(recordLine(runSendRow(planOf<SendPlan>(row)))));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantiro_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}

int runReadingChild(int argc, char** argv, const QString& lines) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BusyClock app(argc, argv);
    // "10000000c": coloured trace lines; "10000000s": short lines, for the memory alone.
    if (lines.endsWith(u's'))
        runShortLinesMemory(QString(lines).chopped(1).toLongLong());
    else
        runReading(QString(lines).remove(u'c').toLongLong(), lines.endsWith(u'c'));
    return 0;
}

// `kind` is "" for plain lines, "c" for coloured ones, "s" for short lines' memory.
void runReadingInChild(const QString& program, qint64 lines, const QString& kind) {
    const bool coloured = kind == QLatin1String("c");
    bool ended = false;
    const QString argument = QString::number(lines) + kind;
    const QByteArray output =
        runChild(program, {QStringLiteral("--reading-row"), argument}, false, 1800000, &ended);
    std::fputs(output.constData(), stdout);
    if (!ended)
        std::printf("\nreading a log of %lld %slines: (run failed)\n", lines,
                    coloured ? "coloured " : "");
}

// Runs `program --row plan` offscreen and reads the result it printed into *result; false when
// it printed none.
template <typename Plan, typename Result>
bool runInChild(const QString& program, const Plan& plan, int limitMs, Result* result) {
    bool ended = false;
    const QByteArray output =
        runChild(program, {QStringLiteral("--row"), recordLine(plan)}, false, limitMs, &ended);
    for (const QByteArray& line : output.split('\n'))
        if (readRecord(QString::fromLatin1(line), result))
            return true;
    return false;
}

TableRow runAndPrint(const QString& program, const RowPlan& plan) {
    TableRow row;
    row.plan = plan;
    const int limitMs = int(plan.seconds * 1000) + 600000;
    row.ran = runInChild(program, plan, limitMs, &row.result);
    printRow(row);
    return row;
}

void runLogTable(const QString& program, const QCommandLineParser& options) {
    const double seconds = options.value("seconds").toDouble();
    printHeader();
    QList<TableRow> rows;
    for (const QString& view : options.value("views").split(u',', Qt::SkipEmptyParts))
        for (const qint64 prefill : numbersOf(options.value("prefill")))
            for (const qint64 line : numbersOf(options.value("lines")))
                for (const qint64 rate : numbersOf(options.value("rates")))
                    for (const qint64 listening : numbersOf(options.value("listening")))
                        for (const qint64 colour : numbersOf(options.value("colour"))) {
                            const bool reference = view.contains(QLatin1String("plain"));
                            if (reference && prefill > 1000000 && !options.isSet("reference-all"))
                                continue;
                            // In process there is no "as fast as the pseudo-terminal takes".
                            if (view.startsWith(QLatin1String("view")) && rate == 0)
                                continue;
                            rows.append(runAndPrint(program,
                                                    RowPlan{view, prefill, int(line), rate, seconds,
                                                            listening != 0, colour != 0}));
                        }
    printComparison(rows);
}

// The accessibility figures: the text at 10^7 lines, then the view at 11,520 B/s and 1 MB/s,
// quiet and heard.
void runAccessibility(const QString& program, double seconds) {
    constexpr int kListeningRuns = 5;
    constexpr qint64 kLines = 10000000;
    std::printf("\n");
    for (const bool ascii : {true, false}) {
        const AccessPlan plan{kLines, ascii};
        AccessResult access;
        const bool ran = runInChild(program, plan, 1800000, &access);
        printAccess(plan, ran ? &access : nullptr);
    }
    std::printf("\n");
    printHeader();
    QList<TableRow> rows;
    // Half-second turns: at least 8 s, so that each state has several.
    seconds = qMax(seconds, 8.0);
    for (const qint64 rate : {qint64(11520), qint64(1000000)}) {
        for (const qint64 prefill : {qint64(0), qint64(1000000)}) {
            rows.append(runAndPrint(
                program, RowPlan{QStringLiteral("view"), prefill, 80, rate, seconds, false}));
            // The cost differs from run to run on a shared machine: the median of five, with the
            // log focused, then with the focus elsewhere (as while typing in the send field).
            for (const bool focused : {true, false})
                for (int run = 0; run < kListeningRuns; ++run)
                    rows.append(runAndPrint(program, RowPlan{QStringLiteral("view"), prefill, 80,
                                                             rate, seconds, true, false, focused}));
        }
    }
    printListeningCost(rows);
}

// The quiet rows of one display: the floors of a silent board (a bare window ticking, and asking
// what a tick must), a silent board under each mount table, the board away, the find bar open,
// the time to a silent board's first line, then the slow board, each line length after its own
// floor (a plain widget scrolling its rows in).
QList<QuietPlan> quietPlans(const QString& display, double seconds) {
    const QString window = QStringLiteral("window");
    QList<QuietPlan> plans;
    for (const char* floor : {"bare", "asking"})
        plans.append(QuietPlan{QString::fromLatin1(floor), display, QString(), 80, 0, seconds});
    for (const char* mounts : {"board", "busy", "kernel"})
        plans.append(QuietPlan{window, display, QString::fromLatin1(mounts), 80, 0, seconds});
    for (const char* scene : {"away", "find", "send", "first"})
        plans.append(QuietPlan{window, display, QStringLiteral("board"), 80, 0, seconds,
                               QString::fromLatin1(scene)});
    for (const int line : {80, 14}) {
        plans.append(QuietPlan{QStringLiteral("floor"), display, QString(), line, 11520, seconds});
        plans.append(QuietPlan{window, display, QStringLiteral("board"), line, 11520, seconds});
    }
    return plans;
}

void runQuietTable(const QString& program, const QCommandLineParser& options) {
    const double seconds = options.value("seconds").toDouble();
    const int runs = qMax(1, options.value("runs").toInt());
    QString xDisplay;
    const bool haveX = xDisplayAvailable(&xDisplay);
    printQuietHeading(runs, seconds, xDisplay);
    for (const QString& display : options.value("displays").split(u',', Qt::SkipEmptyParts)) {
        const bool onX = display == QLatin1String("x");
        if (onX && !haveX)
            continue;
        double tickingFloorCpu = 0;
        for (const QuietPlan& plan : quietPlans(display, seconds)) {
            QuietTableRow row;
            row.plan = plan;
            for (int run = 0; run < runs; ++run) {
                bool ended = false;
                const QByteArray output =
                    runChild(program, {QStringLiteral("--quiet-row"), recordLine(plan)}, onX,
                             int(seconds * 1000) + 120000, &ended);
                QuietResult result;
                bool found = false;
                for (const QByteArray& line : output.split('\n'))
                    found = found || readRecord(QString::fromLatin1(line), &result);
                if (found)
                    row.runs.append(result);
                else
                    ++row.failed;
            }
            if (plan.window == QLatin1String("bare"))
                tickingFloorCpu = medianCpu(row);
            printQuietRow(row, tickingFloorCpu);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--row") == 0 || qstrcmp(argv[i], "--quiet-row") == 0)
            return runChildRow(argc, argv, QString::fromLocal8Bit(argv[i + 1]),
                               qstrcmp(argv[i], "--quiet-row") == 0);
        if (qstrcmp(argv[i], "--reading-row") == 0)
            return runReadingChild(argc, argv, QString::fromLocal8Bit(argv[i + 1]));
        if (qstrcmp(argv[i], "--send-row") == 0)
            return runSendChild(argc, argv, QString::fromLocal8Bit(argv[i + 1]));
    }

    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("The log at full speed, measured."));
    options.addHelpOption();
    const QByteArray secondsFromEnvironment = qgetenv("VANTIRO_BENCH_SECONDS");
    options.addOptions({
        {"seconds", "Seconds of data per row (default 2, or $VANTIRO_BENCH_SECONDS).", "s",
         secondsFromEnvironment.isEmpty() ? QStringLiteral("2")
                                          : QString::fromLatin1(secondsFromEnvironment)},
        {"views",
         "Views to run: window and plain through the pseudo-terminal, view and viewplain fed in "
         "process.",
         "list", "window,plain,view,viewplain"},
        {"prefill", "Lines in the log before the board speaks.", "list", "0,1000000,10000000"},
        {"lines", "Bytes per line on the wire, LF included.", "list", "80,1023"},
        {"rates", "Bytes per second; 0 for as fast as it goes.", "list", "11520,1000000,0"},
        {"reference-all", "Also run the reference with more than 10^6 lines in the log."},
        {"listening", "Run each row quiet (0) and/or with an assistive technology listening (1).",
         "list", "0"},
        {"tables",
         "Tables to run: log (the views above, then reading and accessibility), quiet (the window "
         "monitoring a quiet board), send (the window sending to the board).",
         "list", "log,quiet,send"},
        {"reading", "Log sizes in lines for the reading section (find, arrival times); 0 for none.",
         "list", "10000000"},
        {"colour", "Run each row with plain lines (0) and/or coloured trace lines (1).", "list",
         "0"},
        {"accessibility", "Only the accessibility figures."},
        {"runs", "Runs per quiet row; the table shows their median.", "n", "3"},
        {"displays", "Displays of the quiet rows: offscreen, x (DISPLAY, else xvfb-run).", "list",
         "offscreen,x"},
    });
    options.process(app);
    const QString program = app.applicationFilePath();
    const double seconds = options.value("seconds").toDouble();

    printMachine();
    if (options.isSet("accessibility")) {
        runAccessibility(program, seconds);
        return 0;
    }
    const QStringList tables = options.value("tables").split(u',', Qt::SkipEmptyParts);
    if (tables.contains(QLatin1String("log"))) {
        runLogTable(program, options);
        for (const qint64 lines : numbersOf(options.value("reading")))
            if (lines > 0)
                for (const qint64 colour : numbersOf(options.value("colour")))
                    runReadingInChild(program, lines,
                                      colour != 0 ? QStringLiteral("c") : QString());
        for (const qint64 lines : numbersOf(options.value("reading")))
            if (lines > 0)
                runReadingInChild(program, lines, QStringLiteral("s"));
        runAccessibility(program, seconds);
    }
    if (tables.contains(QLatin1String("quiet")))
        runQuietTable(program, options);
    if (tables.contains(QLatin1String("send")))
        runSendTable(program, seconds);
    return 0;
}
