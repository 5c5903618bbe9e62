#include "LineAssembler.h"

#include "character_boundary.h"

#include <cstring>

namespace {
constexpr quint8 kLF = 0x0A;
constexpr quint8 kCR = 0x0D;
} // namespace

void LineAssembler::Receive(quint8 b, LineMode mode) {
    switch (mode) {
    case LineMode::LF:
        if (b == kLF)
            return endLine();
        if (b == kCR || b == 0)
            break;
        return append(b);
    case LineMode::CR:
        if (b == kCR)
            return endLine();
        if (b == kLF || b == 0)
            break;
        return append(b);
    case LineMode::CRLF:
        if (b == kLF && LastCode == char(kCR))
            return endLine(); // LastCode stays CR, so a second LF does not end another line
        if (b == kCR && FPe == 0)
            noteLineStart(); // an empty line's CR LF starts with it
        if (b == kLF || b == kCR || b == 0)
            break;
        return append(b);
    }
    LastCode = char(b);
}

void LineAssembler::noteLineStart() {
    if (lineArrival_ == LogLines::kNotReceived)
        lineArrival_ = arrival_;
}

void LineAssembler::endLine() {
    if (capEnded_) {
        // The line end of the line the cap ended: that line is in the log already.
        capEnded_ = false;
        lineArrival_ = LogLines::kNotReceived; // a CR LF's CR noted it
        return;
    }
    if (FPe == 0)
        noteLineStart();
    AddMemo(true);
}

void LineAssembler::append(quint8 b) {
    capEnded_ = false;
    if (FPe == 0)
        noteLineStart();
    RecvBuf[FPe++] = char(b);
    if (FPe >= kMaxLine)
        endFullLine();
    LastCode = char(b);
    if (FPe > FPs)
        AddMemo(false);
}

// A full line ends on the last character boundary: the bytes of a character still arriving start
// the next line, so no character is ever split between two lines.
void LineAssembler::endFullLine() {
    qint32 whole = qint32(platform::wholeCharacterLength(RecvBuf, FPe));
    if (whole == 0)
        whole = FPe; // no character of this set is that long; cut where the line is full
    const QByteArray unfinished(RecvBuf + whole, FPe - whole);
    FPe = whole;
    AddMemo(true);
    log_.lastLineCut();
    std::memcpy(RecvBuf, unfinished.constData(), size_t(unfinished.size()));
    FPe = qint32(unfinished.size());
    if (FPe > 0)
        lineArrival_ = arrival_;
    capEnded_ = FPe == 0; // carried bytes are the next line's, which the line end ends
}

void LineAssembler::AddMemo(bool Flag) {
    RecvBuf[FPe] = 0;
    if (FPs != FPe) {
        // Shown, and scrolled to, at the next flush.
        FPs = FPe;
        stale_ = true;
    }
    if (!Flag)
        return;
    if (stale_)
        flush();
    else if (FPs == 0)
        showLine();
    FPs = 0;
    FPe = 0;
    ownsLastLine_ = false;
    capEnded_ = false; // endFullLine sets it again when it was the cap that ended the line
    lineArrival_ = LogLines::kNotReceived;
    log_.moveToEnd();
}

void LineAssembler::endArrivingLine() {
    if (FPe > 0)
        AddMemo(true);
    // The line the cap ended is over too: a line end after the return is an empty line the board
    // sent, and a CR before the going no longer pairs with an LF after it.
    capEnded_ = false;
    lineArrival_ = LogLines::kNotReceived;
    LastCode = 0;
}

void LineAssembler::showLine() {
    const QByteArray text(RecvBuf, FPs);
    if (lineArrival_ == LogLines::kNotReceived)
        log_.addLine(text);
    else
        log_.addReceivedLine(text, lineArrival_);
}

void LineAssembler::flush() {
    if (!stale_)
        return;
    stale_ = false;
    if (ownsLastLine_ && log_.lineCount() > 0)
        log_.deleteLastLine();
    showLine();
    ownsLastLine_ = true;
    log_.moveToEnd();
}

void LineAssembler::lineNoLongerLast() {
    ownsLastLine_ = false;
}
