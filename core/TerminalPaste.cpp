/*
 * Filters a paste once on construction and splits what is left into lines; the board's line end is
 * only chosen when the bytes are asked for.
 */
#include "TerminalPaste.h"

#include "TerminalKeys.h"

#include <algorithm>

namespace {

bool isTypable(QChar c) {
    return !isControlCharacter(c) || c == u'\t' || c == u'\n' || c == u'\r';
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
    // Judged on the filtered text: a line feed followed by ESC counts as closed, since the ESC is
    // gone.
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
