#pragma once

// The sent lines the log shows (View > Sent Lines), added from the event loop a slice at a time,
// so that the million lines of one paste never hold the window: each slice adds lines for at most
// kSliceMs, and the next one comes after a pause in which the window answers. A line sent
// meanwhile waits behind those before it, so the log shows them in the order they went; each shows
// with the time it was sent, after a mark that tells it from what the board sent (for copies and
// screen readers too). A line longer than the log keeps (LineAssembler::kMaxLine, its mark
// included) shows in pieces, on character boundaries, each one marked, as a board's long line is
// cut.
//
//     SentLines sent([&](const QByteArray& line, qint64 ms) { log.add(line, ms); });
//     sent.show(PastedText(paste), now);   // the first slice now, the rest from the event loop

#include "LineEncoding.h"

#include <QByteArrayView>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

class SentLines : public QObject {
    Q_OBJECT
public:
    static constexpr int kSliceMs = 3;
    static constexpr char kMark[] = "> ";
    // The pause between two slices.
    static constexpr int kPauseMs = 6;

    // Adds `line` (its mark included) at the end of the log.
    using AddLine = std::function<void(const QByteArray& line, qint64 sentMs)>;
    explicit SentLines(AddLine add, QObject* parent = nullptr);

    // Shows `lines`, sent at `sentMs`: as many as a slice takes now, the rest later.
    void show(PastedText lines, qint64 sentMs);
    // Whether lines still wait to be shown.
    bool waiting() const { return !batches_.empty(); }
    // Forgets what waits (the log was cleared).
    void clear();

signals:
    // A slice of lines was added to the log.
    void added();

private:
    void showSlice();
    void addPieces(QByteArrayView line, qint64 sentMs);

    struct Batch {
        PastedText lines;
        qint64 sentMs = 0;
        qsizetype at = 0; // where the next line to show starts
    };
    AddLine add_;
    std::deque<Batch> batches_;
    QTimer next_;
};
