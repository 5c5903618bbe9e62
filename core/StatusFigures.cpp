/*
 * Turns the gathered figures into the status bar's texts. statusTexts fills each field through a
 * helper or a format string, and nothing is remembered between calls, so equal figures give equal
 * texts.
 */
#include "StatusFigures.h"

namespace {

QString portText(const StatusFigures& figures) {
    if (figures.port.isEmpty())
        return QStringLiteral("No serial port");
    if (figures.device.isEmpty())
        return figures.port;
    return figures.port + u' ' + figures.device;
}

QString stateText(PortState state) {
    switch (state) {
    case PortState::Monitoring:
        return QStringLiteral("Monitoring");
    case PortState::BoardAway:
        return QStringLiteral("Board away");
    case PortState::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QString whyText(PortState state) {
    switch (state) {
    case PortState::Monitoring:
        return QString();
    case PortState::BoardAway:
        return QStringLiteral("Nothing is sent until the board is back");
    case PortState::Stopped:
        break;
    }
    return QStringLiteral("Press Start to send");
}

} // namespace

QString groupedCount(qint64 count) {
    // The sign is set aside so that it is not counted as a digit: grouping "-123456" directly
    // would give "-,123,456".
    const QString digits = QString::number(count < 0 ? -count : count);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: in 1234567 at i
        // = 1 (six left) and i = 4 (three left). Without i > 0, 123456 would start with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u',';
        grouped += digits.at(i);
    }
    return count < 0 ? u'-' + grouped : grouped;
}

StatusTexts statusTexts(const StatusFigures& figures) {
    StatusTexts texts;
    texts.port = portText(figures);
    texts.speed = QStringLiteral("%1 bit/s").arg(figures.speed);
    texts.state = stateText(figures.state);
    texts.why = whyText(figures.state);
    texts.traffic = QStringLiteral("Received %1 B  Sent %2 B")
                        .arg(groupedCount(figures.received), groupedCount(figures.sent));
    if (figures.waiting > 0)
        texts.waiting = QStringLiteral("Waiting %1 B").arg(groupedCount(figures.waiting));
    return texts;
}
