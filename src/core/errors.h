#pragma once

#include <QString>
#include <exception>
#include <functional>

// Every error that leaves a slot or an event handler ends here: the application object catches it and
// hands it on, so a throwing button never ends the program. The main window installs its policy (log,
// reconnect, message); until then, and in tests, the message is shown through the prompt service.
// Forms keep a try block of their own only where they act differently from this policy.

// `error` is null for an exception that is not a std::exception; `message` is its German text.
using ApplicationErrorHandler = std::function<void(const std::exception* error, const QString& message)>;

// Installs the policy; an empty handler returns to the default. Returns the previous handler.
ApplicationErrorHandler SetApplicationErrorHandler(ApplicationErrorHandler handler);

// Hands an error to the installed policy. EAbort is dropped silently, as it means "already handled".
void HandleApplicationError(const std::exception& error);
// For an exception of unknown type (catch (...)).
void HandleUnknownApplicationError();

// Runs `work` and hands any exception it throws to the error service; false when it threw. For event
// loops and callbacks that run outside the application object's notify (timers of our own, hooks).
bool RunGuarded(const std::function<void()>& work);
