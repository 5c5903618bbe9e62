#pragma once

// The real window in a made-up machine: a temporary settings folder, a mount table holding the
// board's drive, a fixed clock (status lines at kStamp, received lines arriving at kArrival), and
// an error box that records instead of showing. Tests drive the
// window through its handlers the way Qt does, each run guarded.

#include "ErrorBox.h"
#include "Main.h"
#include "MountTable.h"
#include "QtPrinters.h"
#include "SettingsFolder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

class ConsoleFixture : public testing::Test {
protected:
    static inline const QString kStamp = QStringLiteral("2014-12-15 14:50.59");
    static inline const QString kBoardDrive = QStringLiteral("/media/ann/MBED");
    // When the fixed clock says received bytes arrive, as the arrival-time prefix shows it.
    static inline const QString kArrival = QStringLiteral("14:50:59.250  ");

    // Received bytes arrive at `time` (local wall-clock) from now on.
    static void setArrivalTime(QTime time);

    ConsoleFixture();
    ~ConsoleFixture() override;

    // A new window, after its start-up sequence.
    std::unique_ptr<TForm9> makeWindow();

    // The window's handlers, run as Qt runs them: an error ends up in `errors`.
    void clickStartStop(TForm9& form);
    void tick(TForm9& form);
    void choose(TForm9& form, const char* menuItem);
    // Ticks (with a short pause between) until `done` holds; false when it did not within the
    // limit.
    bool tickUntil(TForm9& form, const std::function<bool()>& done, int timeoutMs = 3000);
    // Ticks until the log's last line reads `text`.
    bool tickUntilLastLine(TForm9& form, const QString& text);

    // Every line of the log.
    static QStringList logLines(const TForm9& form);
    // The watch drive list entry of the board's drive selected.
    static void watchBoardDrive(TForm9& form);

    struct ErrorShown {
        QString message;
        QString detail;
    };
    QList<ErrorShown> errors;
    SettingsFolder settings;
    MountTable mounts;
};
