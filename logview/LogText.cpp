/*
 * Copies decoded text in whole stretches, breaking only at units that are replaced or left out.
 */
#include "LogText.h"

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
} // namespace

void logAppendShown(QString& text, QStringView decoded) {
    qsizetype from = 0; // start of the stretch shown as it is, not yet appended
    for (qsizetype at = 0; at < decoded.size(); ++at) {
        const char16_t unit = decoded.at(at).unicode();
        const int units = logTextShownUnits(unit);
        if (units == 1)
            continue;
        text.append(decoded.sliced(from, at - from));
        // A unit of width 0 matches neither branch below and so is dropped.
        from = at + 1;
        if (units == 2) {
            text.append(u'^');
            // Flipping bit 6 turns 0x01 into A and 0x7F into a question mark.
            text.append(QChar(char16_t(unit ^ 0x40)));
        } else if (units == 4) {
            text.append(u'<');
            text.append(QLatin1Char(kDigits[unit >> 4]));
            text.append(QLatin1Char(kDigits[unit & 0xf]));
            text.append(u'>');
        }
    }
    text.append(decoded.sliced(from));
}
