// The status bar's labels follow the window's figures: a new state at once, counts once they stop
// changing (or once a second while they go on), and nothing at all while nothing changes.

#include "QtPrinters.h"
#include "StatusBarView.h"
#include "WindowFit.h"

#include <QAbstractEventDispatcher>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

// The view takes its numbers from a callback that returns `figures`, so a test changes that member
// and calls refresh to play the part of the window.
class StatusBar : public testing::Test {
protected:
    StatusBar() : view(&bar, [this] { return figures; }) {
        figures.port = "COM1";
        figures.device = "/dev/ttyACM0";
        figures.speed = 9600;
        figures.state = PortState::Monitoring;
        view.refresh();
    }
    QString label(const char* name) const {
        return bar.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    QStatusBar bar;
    StatusFigures figures;
    // Declared last, so it is destroyed before the status bar and the figures it refers to.
    StatusBarView view;
};

TEST_F(StatusBar, ShowsTheFiguresFromTheFirstRefresh) {
    EXPECT_EQ(label("StatusPort"), "COM1 /dev/ttyACM0");
    EXPECT_EQ(label("StatusSpeed"), "9600 bit/s");
    EXPECT_EQ(label("StatusState"), "Monitoring");
    EXPECT_EQ(label("StatusTraffic"), "Received 0 B  Sent 0 B");
    EXPECT_EQ(label("StatusWaiting"), "");
}

TEST_F(StatusBar, ANewStateShowsAtOnce) {
    figures.state = PortState::BoardAway;
    // A new count would wait for a second refresh, but the change of state takes it along: one
    // refresh shows both.
    figures.received = 80;
    view.refresh();
    EXPECT_EQ(label("StatusState"), "Board away");
    EXPECT_EQ(label("StatusTraffic"), "Received 80 B  Sent 0 B");
}

// A screen reader hears the state when it changes, not the counts, nor the first state shown.
TEST_F(StatusBar, AChangeOfStateIsToldOnce) {
    QSignalSpy told(&view, &StatusBarView::stateChanged);
    figures.received = 80;
    view.refresh(true);
    EXPECT_EQ(told.size(), 0);
    for (const PortState state : {PortState::BoardAway, PortState::BoardAway, PortState::Stopped}) {
        figures.state = state;
        view.refresh();
    }
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told.at(0).at(0).toString(), "Board away");
    EXPECT_EQ(told.at(1).at(0).toString(), "Stopped");
}

TEST_F(StatusBar, CountsShowOnceTheyStopChanging) {
    // The count differs at every one of the ten refreshes, so none of them finds it settled; the
    // last one leaves it at 800.
    for (qint64 received = 80; received <= 800; received += 80) {
        figures.received = received;
        view.refresh();
    }
    view.refresh(); // the first refresh that finds them as before
    EXPECT_EQ(view.shown().received, 800);
    EXPECT_EQ(label("StatusTraffic"), "Received 800 B  Sent 0 B");
}

TEST_F(StatusBar, AQueueThatHasEmptiedShowsWithoutAnotherRefresh) {
    figures.waiting = 5000;
    // With true passed, one refresh is enough to show counts that have just changed.
    view.refresh(true);
    EXPECT_EQ(label("StatusWaiting"), "Waiting 5,000 B");
    // The emptied queue has to clear the label at once, since no later refresh is certain to come.
    figures.waiting = 0;
    figures.sent = 5000;
    view.refresh(true);
    EXPECT_EQ(label("StatusTraffic"), "Received 0 B  Sent 5,000 B");
    EXPECT_EQ(label("StatusWaiting"), "");
}

// A note shows whole beside the standing labels in the window at its design width, over none of
// them, whatever the state: the standing reason gives way to it while it shows.
TEST(StatusBarInTheWindow, ANoteShowsWholeBesideTheLabelsAtTheWindowsDesignWidth) {
    QMainWindow window;
    auto* bar = new QStatusBar;
    window.setStatusBar(bar);
    window.setCentralWidget(new QWidget);
    StatusFigures figures{"COM1", "/dev/ttyACM0", 115200, PortState::Stopped, 1234567, 8297149, 0};
    StatusBarView view(bar, [&figures] { return figures; });
    window.resize(window_design::kSize);
    window.show();
    ASSERT_EQ(bar->width(), window_design::kSize.width());
    // Where a window at its design width shows the bar, though a window may grow for it.
    const QRect designWidth(0, 0, window_design::kSize.width(), bar->height());
    const struct {
        PortState state;
        const char* note;
    } cases[] = {
        {PortState::Stopped, "Paste not sent (1,000,000 lines): the port is closed"},
        {PortState::BoardAway, "Paste not sent (1,000,000 lines): the port is closed"},
        {PortState::Monitoring, "Copy cancelled: the view changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        figures.state = c.state;
        view.refresh(true);
        view.setNote(QString::fromLatin1(c.note), StatusBarView::kNoteMs);
        bar->layout()->activate();
        QList<QLabel*> shown;
        for (QLabel* label : bar->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                shown << label;
        for (QLabel* label : shown) {
            SCOPED_TRACE(label->objectName().toStdString());
            EXPECT_TRUE(designWidth.contains(label->geometry()));
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            if (label->objectName() == "StatusNote") {
                EXPECT_GE(label->contentsRect().width(), needed) << "shown whole";
            }
            for (QLabel* other : shown) {
                if (other != label) {
                    EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                        << "over " << other->objectName().toStdString();
                }
            }
        }
        view.setNote(QString());
        for (const char* standing : {"StatusWhy", "StatusTraffic"})
            EXPECT_TRUE(bar->findChild<QLabel*>(standing)->isVisible()) << standing << " is back";
    }
}

TEST_F(StatusBar, RunsNoTimer) {
    figures.received = 1;
    view.refresh();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    EXPECT_TRUE(dispatcher->registeredTimers(&view).isEmpty());
    // The labels and other children are looked at too, so a timer cannot hide in one of them.
    for (QObject* child : bar.findChildren<QObject*>())
        EXPECT_TRUE(dispatcher->registeredTimers(child).isEmpty());
}

} // namespace
