#pragma once

// The one kind of error the program raises: a message for the user, exactly as the program words
// it, and an optional detail (the operating system's reason, what the user can do about it).
// Raised where the fault is found; shown by the one application-wide error box.

#include <QString>

#include <stdexcept>

namespace platform {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& detail = {})
        : std::runtime_error(message.toStdString()), message_(message), detail_(detail) {}

    const QString& message() const { return message_; }
    const QString& detail() const { return detail_; }

private:
    QString message_;
    QString detail_;
};

} // namespace platform
