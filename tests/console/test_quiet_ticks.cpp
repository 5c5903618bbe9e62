// Monitoring a silent board costs the ticks and nothing else: the log paints nothing, the window
// changes nothing, and Timer1 is the window's only timer; a line that arrives is painted.

#include "ConsoleFixture.h"
#include "LogView.h"
#include "PaintRecorder.h"
#include "PtyBoard.h"
#include "Sercado.h"

#include <QAbstractEventDispatcher>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Timers of the window and everything in it, as the event dispatcher holds them.
int timersOf(QObject* root) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    int timers = int(dispatcher->registeredTimers(root).size());
    for (QObject* child : root->findChildren<QObject*>())
        timers += int(dispatcher->registeredTimers(child).size());
    return timers;
}

class QuietTicks : public ConsoleFixture {
protected:
    // A shown window monitoring the board, settled after its first paints.
    std::unique_ptr<TForm9> startMonitoring() {
        board.installAs("ttyACM0");
        auto form = makeWindow();
        watchBoardDrive(*form);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        clickStartStop(*form);
        EXPECT_TRUE(form->Sercado()->Connect());
        EXPECT_TRUE(waitForTicks(*form, 2));
        return form;
    }

    // Runs the event loop until Timer1 has ticked `ticks` times; false when it did not within a
    // generous limit.
    static bool waitForTicks(TForm9& form, int ticks) {
        QSignalSpy timeouts(form.Timer1(), &QTimer::timeout);
        return QTest::qWaitFor([&] { return timeouts.count() >= ticks; }, 5000 + ticks * 200);
    }

    PtyBoard board;
};

TEST_F(QuietTicks, ASilentBoardPaintsNothingAndRunsNoOtherTimer) {
    auto form = startMonitoring();
    ASSERT_TRUE(form->Timer1()->isActive());
    EXPECT_EQ(timersOf(form.get()), 1) << "Timer1 alone";
    PaintRecorder logPaints(form->Memo1()->viewport());
    PaintRecorder windowPaints(form.get());
    const int lines = form->Memo1()->lineCount();
    const QString title = form->windowTitle();

    ASSERT_TRUE(waitForTicks(*form, 6));
    EXPECT_EQ(logPaints.paints, 0);
    EXPECT_EQ(windowPaints.paints, 0);
    EXPECT_EQ(form->Memo1()->lineCount(), lines);
    EXPECT_EQ(form->windowTitle(), title);
    EXPECT_EQ(timersOf(form.get()), 1);
    EXPECT_TRUE(errors.isEmpty());

    ASSERT_TRUE(board.send("spoke\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logPaints.paints > 0; }, 5000));
    EXPECT_EQ(logLines(*form).last(), "spoke");
    EXPECT_EQ(timersOf(form.get()), 1) << "nothing keeps running after the line";
}

} // namespace
