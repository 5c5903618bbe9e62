/*
 * Passes the calls of LogLines on to the view and keeps no lines of its own, so the count is the
 * view's.
 */
#pragma once

// The log view as the receive line assembler sees it.

#include "LogLines.h"
#include "LogView.h"

class LogViewLines final : public LogLines {
public:
    explicit LogViewLines(LogView& view) : view_(view) {}
    void addLine(const QByteArray& bytes) override { view_.addLine(bytes); }
    void addReceivedLine(const QByteArray& bytes, qint64 arrivalMs) override {
        view_.addLine(bytes, arrivalMs);
    }
    void deleteLastLine() override { view_.deleteLastLine(); }
    // No index is passed, so this has to be called before another line is added.
    void lastLineCut() override { view_.markLastLine(LogStore::CutByCap); }
    int lineCount() const override { return view_.lineCount(); }
    void moveToEnd() override { view_.moveToEnd(); }

private:
    // Held by reference, not owned: the view must outlive this object.
    LogView& view_;
};
