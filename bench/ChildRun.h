#pragma once

// Each row runs in a child process of its own, so that its memory and CPU figures start from
// nothing: this program again, started with the form its plan names and the plan as one record
// (Record.h), on the offscreen platform or on an X display (the one DISPLAY names or, when none is
// set, an Xvfb of the child's own started through xvfb-run). The child prints its result's record
// on one line, then the row as its table shows it, for a run by hand; the parent reads the record.
//
// A plan takes part by naming its child's form and limits beside its fields:
//
//     static constexpr char kForm[] = "--row";
//     bool onX() const { return false; }
//     int limitMs() const { return int(seconds * 1000) + 600000; }

#include "BusyClock.h"
#include "Record.h"
#include "accessible/LogAccessible.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <exception>

// Whether children can run on an X display; *how says which (for the table's heading) or why
// not.
bool xDisplayAvailable(QString* how);

// Runs `program` with `arguments` on the offscreen platform or (onX) an X display, its errors
// going to ours. Returns its standard output, or sets *ok false when it did not end within
// `limitMs` (it is killed then) or could not be started.
QByteArray runChild(const QString& program, const QStringList& arguments, bool onX, int limitMs,
                    bool* ok);

// Runs `plan` in a child of `program` and reads the record the child printed into *result; false
// when it printed none (it failed, or was killed at the plan's limit).
template <typename Plan, typename Result>
bool runInChild(const QString& program, const Plan& plan, Result* result) {
    bool ended = false;
    const QByteArray output = runChild(program, {QLatin1String(Plan::kForm), recordLine(plan)},
                                       plan.onX(), plan.limitMs(), &ended);
    for (const QByteArray& line : output.split('\n'))
        if (readRecord(QString::fromLatin1(line), result))
            return true;
    return false;
}

// The child's side: runs `run(plan)` in this process, under a BusyClock application on the plan's
// display, prints the result's record, then `show(plan, result)`. Returns the process's exit code:
// 1, and no record (the parent shows the row as failed), when the row throws.
template <typename Plan, typename Run, typename Show>
int runAsChild(int argc, char** argv, const Plan& plan, Run run, Show show) {
    qputenv("QT_QPA_PLATFORM", plan.onX() ? "xcb" : "offscreen");
    BusyClock app(argc, argv);
    // As the window does before it makes its log: Qt asks for a widget's accessible side as the
    // widget is made, and a bare view made before this would keep the answer it got without it.
    installLogAccessibleFactory();
    try {
        const auto result = run(plan);
        std::printf("%s\n", qPrintable(recordLine(result)));
        show(plan, result);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantiro_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
