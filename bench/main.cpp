// vantiro_bench: the log at full speed, and the window while its board is quiet, measured.
// Drives the real window offscreen with a pseudo-terminal board, and beside it the reference
// (QPlainTextEdit batched per tick), and prints one table row per run (the log table). Then the
// quiet table: the real window monitoring a silent board and a slow one (11,520 B/s of 80- and
// 14-byte lines), offscreen and on an X display, CPU of the whole process, median of 3 runs.
// Each row runs in a child process of its own (this program started with --row or --quiet-row),
// so its memory and CPU figures start from nothing.
//
//   vantiro_bench                     quick: 2 s of data per row
//   vantiro_bench --seconds 60        the full runs (the quiet table's targets are for 30 s)
//   vantiro_bench --views window --prefill 0,10000000 --lines 80 --rates 1000000
//   vantiro_bench --tables quiet --seconds 30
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

#include "BusyClock.h"
#include "ChildRun.h"
#include "QuietTable.h"
#include "Row.h"
#include "Table.h"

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

// Runs one row of either table in this process and prints its result line.
int runChildRow(int argc, char** argv, const QString& row, bool quiet) {
    const QuietPlan quietPlan = QuietPlan::fromArgument(row);
    qputenv("QT_QPA_PLATFORM",
            quiet && quietPlan.display == QLatin1String("x") ? "xcb" : "offscreen");
    BusyClock app(argc, argv);
    try {
        const QString result =
            quiet ? runQuietRow(quietPlan).toLine() : runRow(RowPlan::fromArgument(row)).toLine();
        std::printf("%s\n", qPrintable(result));
    } catch (const std::exception& error) {
        // No result line: the parent shows the row as failed.
        std::fprintf(stderr, "vantiro_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}

bool runInChild(const QString& program, const RowPlan& plan, RowResult* result) {
    bool ended = false;
    const QByteArray output = runChild(program, {QStringLiteral("--row"), plan.toArgument()}, false,
                                       int(plan.seconds * 1000) + 600000, &ended);
    for (const QByteArray& line : output.split('\n'))
        if (RowResult::fromLine(QString::fromLatin1(line), result))
            return true;
    return false;
}

void runLogTable(const QString& program, const QCommandLineParser& options) {
    printHeader();
    QList<TableRow> rows;
    for (const QString& view : options.value("views").split(u',', Qt::SkipEmptyParts))
        for (const qint64 prefill : numbersOf(options.value("prefill")))
            for (const qint64 line : numbersOf(options.value("lines")))
                for (const qint64 rate : numbersOf(options.value("rates"))) {
                    const bool reference = view.contains(QLatin1String("plain"));
                    if (reference && prefill > 1000000 && !options.isSet("reference-all"))
                        continue;
                    // In process there is no "as fast as the pseudo-terminal takes".
                    if (view.startsWith(QLatin1String("view")) && rate == 0)
                        continue;
                    TableRow row;
                    row.plan = RowPlan{view, prefill, int(line), rate,
                                       options.value("seconds").toDouble()};
                    row.ran = runInChild(program, row.plan, &row.result);
                    printRow(row);
                    rows.append(row);
                }
    printComparison(rows);
}

// The quiet rows of one display: the floor (a bare window ticking), a silent board under each
// mount table, then the slow board.
QList<QuietPlan> quietPlans(const QString& display, double seconds) {
    const QString window = QStringLiteral("window");
    QList<QuietPlan> plans{QuietPlan{QStringLiteral("bare"), display, QString(), 80, 0, seconds}};
    for (const char* mounts : {"board", "busy", "kernel"})
        plans.append(QuietPlan{window, display, QString::fromLatin1(mounts), 80, 0, seconds});
    for (const int line : {80, 14})
        plans.append(QuietPlan{window, display, QStringLiteral("board"), line, 11520, seconds});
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
        for (const QuietPlan& plan : quietPlans(display, seconds)) {
            QuietTableRow row;
            row.plan = plan;
            for (int run = 0; run < runs; ++run) {
                bool ended = false;
                const QByteArray output =
                    runChild(program, {QStringLiteral("--quiet-row"), plan.toArgument()}, onX,
                             int(seconds * 1000) + 120000, &ended);
                QuietResult result;
                bool found = false;
                for (const QByteArray& line : output.split('\n'))
                    found = found || QuietResult::fromLine(QString::fromLatin1(line), &result);
                if (found)
                    row.runs.append(result);
                else
                    ++row.failed;
            }
            printQuietRow(row);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--row") == 0 || qstrcmp(argv[i], "--quiet-row") == 0)
            return runChildRow(argc, argv, QString::fromLocal8Bit(argv[i + 1]),
                               qstrcmp(argv[i], "--quiet-row") == 0);

    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("The log at full speed, measured."));
    options.addHelpOption();
    const QByteArray seconds = qgetenv("VANTIRO_BENCH_SECONDS");
    options.addOptions({
        {"seconds", "Seconds of data per row (default 2, or $VANTIRO_BENCH_SECONDS).", "s",
         seconds.isEmpty() ? QStringLiteral("2") : QString::fromLatin1(seconds)},
        {"views",
         "Views to run: window and plain through the pseudo-terminal, view and viewplain fed in "
         "process.",
         "list", "window,plain,view,viewplain"},
        {"prefill", "Lines in the log before the board speaks.", "list", "0,1000000,10000000"},
        {"lines", "Bytes per line on the wire, LF included.", "list", "80,1023"},
        {"rates", "Bytes per second; 0 for as fast as it goes.", "list", "11520,1000000,0"},
        {"reference-all", "Also run the reference with more than 10^6 lines in the log."},
        {"tables",
         "Tables to run: log (the views above), quiet (the window monitoring a quiet "
         "board).",
         "list", "log,quiet"},
        {"runs", "Runs per quiet row; the table shows their median.", "n", "3"},
        {"displays", "Displays of the quiet rows: offscreen, x (DISPLAY, else xvfb-run).", "list",
         "offscreen,x"},
    });
    options.process(app);

    printMachine();
    const QStringList tables = options.value("tables").split(u',', Qt::SkipEmptyParts);
    if (tables.contains(QLatin1String("log")))
        runLogTable(app.applicationFilePath(), options);
    if (tables.contains(QLatin1String("quiet")))
        runQuietTable(app.applicationFilePath(), options);
    return 0;
}
