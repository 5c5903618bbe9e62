/*
 * Puts the window in a machine whose drives, clocks and error box the fixture controls, and gives
 * tests short calls to work it. The constructor installs the replacements in the shared platform
 * environment, so they are in place before makeWindow runs; the destructor puts the real clocks
 * back for whatever runs next. The waiting helpers build on tick, which runs the timer handler
 * directly instead of waiting for the timer to fire.
 */
#include "ConsoleFixture.h"

#include "LogView.h"
#include "environment.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <chrono>

ConsoleFixture::ConsoleFixture() {
    mounts.useAsEnvironment();
    mounts.mount(kBoardDrive);
    platform::environment().now = [] { return QDateTime(QDate(2014, 12, 15), QTime(14, 50, 59)); };
    setArrivalTime(QTime(14, 50, 59, 250));
    // The lambda holds a pointer to this fixture, so the destructor has to replace it while errors
    // still exists.
    setErrorBoxPresenter([this](const QString& message, const QString& detail) {
        errors.append({message, detail});
    });
}

ConsoleFixture::~ConsoleFixture() {
    setErrorBoxPresenter({});
    platform::environment().now = [] { return QDateTime::currentDateTime(); };
    platform::environment().localMsecs = [] { return platform::localMsecsNow(); };
    platform::environment().serialPorts = {};
}

void ConsoleFixture::setArrivalTime(QTime time) {
    // Local wall-clock milliseconds count as if local time were UTC.
    const qint64 ms = QDateTime(QDate(2014, 12, 15), time, Qt::UTC).toMSecsSinceEpoch();
    platform::environment().localMsecs = [ms] { return ms; };
}

std::unique_ptr<TForm9> ConsoleFixture::makeWindow() {
    return std::make_unique<TForm9>();
}

void ConsoleFixture::clickStartStop(TForm9& form) {
    form.Button1()->click();
}

void ConsoleFixture::tick(TForm9& form) {
    guarded([&form] { form.Timer1Timer(form.Timer1()); });
}

void ConsoleFixture::choose(TForm9& form, const char* menuItem) {
    auto* item = form.findChild<QAction*>(QString::fromLatin1(menuItem));
    // A missing item ends only this helper; the calling test records the failure and runs on.
    ASSERT_NE(item, nullptr) << menuItem;
    item->trigger();
}

bool ConsoleFixture::tickUntil(TForm9& form, const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // The tick comes before the check, so a condition that already holds still costs one tick.
        // With a timeoutMs of 0 the loop is never entered and the result is false.
        tick(form);
        if (done())
            return true;
        QThread::msleep(5);
    }
    return false;
}

bool ConsoleFixture::tickUntilLastLine(TForm9& form, const QString& text) {
    return tickUntil(form, [&] { return logLines(form).last() == text; });
}

QStringList ConsoleFixture::logLines(const TForm9& form) {
    QStringList lines;
    for (int i = 0; i < form.Memo1()->lineCount(); ++i)
        lines.append(form.Memo1()->lineText(i));
    return lines;
}

void ConsoleFixture::watchBoardDrive(TForm9& form) {
    QComboBox* drives = form.ComboBox1();
    for (int i = 0; i < drives->count(); ++i) {
        // The entry only has to contain the path, as its text may hold more. Without a match the
        // selection stays as it was.
        if (drives->itemText(i).contains(kBoardDrive))
            drives->setCurrentIndex(i);
    }
}
