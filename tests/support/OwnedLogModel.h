#pragma once

// The log's model as the view owns it, without the view: lines added and deleted at once, their
// news told once control returns to the event loop (LogModel::caughtUp, lines before the first
// one changed unchanged), and a change of how lines show told at once. For the tests of what
// reads the model (find), which then need no widget.

#include "LogModel.h"

#include <QByteArray>
#include <QMetaObject>

#include <climits>

class OwnedLogModel {
public:
    void addLine(const QByteArray& bytes, qint64 arrivalMs = LogStore::kNoArrival) {
        model_.addLine(bytes, arrivalMs);
        changedFrom(model_.lineCount() - 1);
    }
    void deleteLastLine() {
        changedFrom(model_.lineCount() - 1);
        model_.deleteLastLine();
    }
    void clearLines() {
        changedFrom(0);
        model_.clearLines();
    }
    void markLastLine(LogStore::Mark mark) { model_.markLastLine(mark); }
    void setTextMode(LogTextMode mode) {
        model_.setTextMode(mode);
        model_.caughtUp(0);
    }

    const LogModel* model() const { return &model_; }
    const LogStore& store() const { return model_.store(); }
    int lineCount() const { return model_.lineCount(); }
    QByteArray line(int index) const { return model_.store().bytes(index).toByteArray(); }

private:
    void changedFrom(int line) {
        if (unchanged_ == INT_MAX)
            QMetaObject::invokeMethod(
                &model_,
                [this] {
                    const int unchanged = unchanged_;
                    unchanged_ = INT_MAX;
                    model_.caughtUp(unchanged);
                },
                Qt::QueuedConnection);
        unchanged_ = qMin(unchanged_, qMax(0, line));
    }

    LogModel model_;
    int unchanged_ = INT_MAX; // lines before it are as the last news told them
};
