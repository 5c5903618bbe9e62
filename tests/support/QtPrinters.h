#pragma once

// Readable Qt text in GoogleTest failure messages instead of raw object bytes.

#include <QByteArray>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toPercentEncoding(" ;[]=#'\"").toStdString() << '"';
}
