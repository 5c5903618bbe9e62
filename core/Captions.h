#pragma once

// The program's name, the window's captions and the texts of its status lines.

#include <QString>

namespace captions {
// What the program is called on the desktop and in its message boxes' titles.
inline const QString kProgramName = QStringLiteral("Vantiro");
inline const QString kClosed = QStringLiteral("Com Close  Vantiro Version 1.03");
inline const QString kOpen = QStringLiteral("Com Open  Vantiro Version 1.03");
} // namespace captions

namespace status {
inline const QString kOpenPort = QStringLiteral("Open Com Port ");
inline const QString kClosePort = QStringLiteral("Close Com Port ");
inline const QString kConnected = QStringLiteral("Connected mbed  ");
inline const QString kConnectedOpenError = QStringLiteral("Connected mbed Comport Open Error");
inline const QString kDisconnected = QStringLiteral("DisConnected mbed  ");
inline const QString kResetBoard = QStringLiteral("Reset Board ");
// "DTR On " and the time stamp: a modem line set from the Board menu.
inline const QString kDtr = QStringLiteral("DTR ");
inline const QString kRts = QStringLiteral("RTS ");
inline const QString kOn = QStringLiteral("On ");
inline const QString kOff = QStringLiteral("Off ");
// "Not Sent 1,234 Bytes " and the time stamp: what waited to be sent when the port closed.
inline const QString kNotSent = QStringLiteral("Not Sent ");
inline const QString kBytes = QStringLiteral(" Bytes ");
} // namespace status
