/*
 * Queues batches of sent lines and hands them to add_ in timed slices. show() runs a slice at once
 * unless the timer is already pending; showSlice() works through the front batch, drops finished
 * ones, and restarts the single-shot timer while any remain. addPieces() marks each line and cuts
 * it to fit.
 */
#include "SentLines.h"

#include "LineAssembler.h"
#include "character_boundary.h"

#include <QElapsedTimer>

#include <utility>

SentLines::SentLines(AddLine add, QObject* parent) : QObject(parent), add_(std::move(add)) {
    next_.setSingleShot(true);
    next_.setInterval(kPauseMs);
    connect(&next_, &QTimer::timeout, this, &SentLines::showSlice);
}

void SentLines::show(PastedText lines, qint64 sentMs) {
    if (lines.lineCount() == 0)
        return;
    batches_.push_back(Batch{std::move(lines), sentMs, 0});
    if (!next_.isActive())
        showSlice();
}

void SentLines::clear() {
    batches_.clear();
    next_.stop();
}

void SentLines::showSlice() {
    // The clock is read every so many lines: a line costs well under a microsecond to add.
    constexpr int kLinesBetweenLooks = 256;
    QElapsedTimer slice;
    slice.start();
    int lines = 0;
    while (!batches_.empty()) {
        Batch& batch = batches_.front();
        if (batch.lines.atEnd(batch.at)) {
            batches_.pop_front();
            continue;
        }
        if (++lines % kLinesBetweenLooks == 0 && slice.elapsed() >= kSliceMs)
            break;
        addPieces(batch.lines.lineAt(&batch.at), batch.sentMs);
    }
    if (!batches_.empty())
        next_.start();
    emit added();
}

void SentLines::addPieces(QByteArrayView line, qint64 sentMs) {
    const QByteArrayView mark(kMark);
    const qsizetype room = LineAssembler::kMaxLine - mark.size();
    QByteArray shown = mark.toByteArray();
    // The body runs once even for an empty line, which shows as the mark alone.
    do {
        qsizetype piece = line.size();
        if (piece > room) {
            piece = platform::wholeCharacterLength(line.data(), room);
            if (piece == 0) // no character of this set is that long; cut where the line is full
                piece = room;
        }
        shown.truncate(mark.size());
        shown.append(line.first(piece));
        add_(shown, sentMs);
        line = line.sliced(piece);
    } while (!line.isEmpty());
}
