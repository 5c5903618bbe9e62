#include "LineAssembler.h"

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
        if (b == kLF || b == kCR || b == 0)
            break;
        return append(b);
    }
    LastCode = char(b);
}

void LineAssembler::endLine() {
    AddMemo(true);
}

void LineAssembler::append(quint8 b) {
    RecvBuf[FPe++] = char(b);
    if (FPe >= kMaxLine)
        AddMemo(true);
    LastCode = char(b);
    if (FPe > FPs)
        AddMemo(false);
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
        log_.addLine(QByteArray());
    FPs = 0;
    FPe = 0;
    ownsLastLine_ = false;
    log_.moveToEnd();
}

void LineAssembler::flush() {
    if (!stale_)
        return;
    stale_ = false;
    if (ownsLastLine_ && log_.lineCount() > 0)
        log_.deleteLastLine();
    log_.addLine(QByteArray(RecvBuf, FPs));
    ownsLastLine_ = true;
    log_.moveToEnd();
}

void LineAssembler::lineNoLongerLast() {
    ownsLastLine_ = false;
}
