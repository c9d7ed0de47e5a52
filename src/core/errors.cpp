#include "core/errors.h"

#include "core/exceptions.h"
#include "core/prompts.h"

namespace {
ApplicationErrorHandler& Handler() {
    static ApplicationErrorHandler h;
    return h;
}

void Dispatch(const std::exception* error, const QString& message) {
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
