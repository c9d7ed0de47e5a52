#pragma once

#include <QString>
#include <stdexcept>

// The one base of the program's own errors: a German message that the owning handler shows and logs
// as it stands (std::exception::what() carries the same text in UTF-8).
class EFehler : public std::runtime_error {
public:
    explicit EFehler(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& Message() const noexcept { return m_message; }

private:
    QString m_message;
};

// Business errors abort an operation with a German message that the owning handler shows and logs.
class ETestException : public EFehler {
public:
    using EFehler::EFehler;
};

// Errors of the import and export jobs; kept apart so callers can tell bad input files from business rules.
class EDatencheck : public EFehler {
public:
    using EFehler::EFehler;
};

// Thrown by a handler to abort an operation silently (a before-insert or before-post handler of a data
// set, a check that has already told the user): nothing is shown and nothing is logged.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "abgebrochen"; }
};

// The message of any exception, German text preserved, for message boxes and the activity log.
QString ExceptionMessage(const std::exception& e);
