#pragma once

#include <QString>
#include <stdexcept>

// Business errors abort an operation with a German message that the owning handler shows and logs.
class ETestException : public std::runtime_error {
public:
    explicit ETestException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& Message() const noexcept { return m_message; }

private:
    QString m_message;
};

// Errors of the import and export jobs; kept apart so callers can tell bad input files from business rules.
class EDatencheck : public std::runtime_error {
public:
    explicit EDatencheck(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& Message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The message of any exception, German text preserved, for message boxes and the activity log.
QString ExceptionMessage(const std::exception& e);
