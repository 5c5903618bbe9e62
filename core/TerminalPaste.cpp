#include "TerminalPaste.h"

#include "TerminalKeys.h"

#include <algorithm>

namespace {

bool isTypable(QChar c) {
    const char16_t unit = c.unicode();
    if (unit == u'\t' || unit == u'\n' || unit == u'\r')
        return true;
    return unit >= 0x20 && !(unit >= 0x7f && unit <= 0x9f);
}

QString typable(QString text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](QChar c) { return !isTypable(c); }),
               text.end());
    return text;
}

} // namespace

TerminalPaste::TerminalPaste(const QString& text) {
    const QString kept = typable(text);
    lines_ = PastedText(kept);
    lastLineOpen_ = !kept.isEmpty() && !kept.endsWith(u'\n') && !kept.endsWith(u'\r');
}

// PastedText ends every line, the last one too, with the end it is given.
QByteArray TerminalPaste::onTheWire(LineEnd end) const {
    const LineEnd enter = enterLineEnd(end);
    QByteArray wire = lines_.onTheWire(enter);
    if (lastLineOpen_)
        wire.chop(lineEndBytes(enter).size());
    return wire;
}
