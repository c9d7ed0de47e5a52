#include "core/errors.h"

#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/secrets.h"

namespace {
ApplicationErrorHandler& Handler() {
    static ApplicationErrorHandler h;
    return h;
}

void Dispatch(const std::exception* error, const QString& text) {
    // A server's or a library's message may quote what was typed at a login: the box and the log line the
    // policy makes from it never show a secret.
    const QString message = RedactSecrets(text);
    if (Handler()) {
        Handler()(error, message);
        return;
    }
    MessageDlg(message, mtError, mbOK);
}
} // namespace

ApplicationErrorHandler SetApplicationErrorHandler(ApplicationErrorHandler handler) {
    ApplicationErrorHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void HandleApplicationError(const std::exception& error) {
    if (dynamic_cast<const EAbort*>(&error))
        return;
    Dispatch(&error, ExceptionMessage(error));
}

void HandleUnknownApplicationError() { Dispatch(nullptr, QStringLiteral("Unbekannter Fehler")); }

bool RunGuarded(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        HandleApplicationError(e);
    } catch (...) {
        HandleUnknownApplicationError();
    }
    return false;
}
