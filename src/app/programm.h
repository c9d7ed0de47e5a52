#pragma once

#include <QStringList>
#include <functional>

// The instances created before the splash shows, in creation order (the main window first, so it
// becomes the application's main form).
QStringList EarlyInstanceOrder();

// The instances created while the splash counts from 1 to 21; an empty name is a step that creates nothing.
QStringList SplashInstanceOrder();

// Registers every subsystem's start-up instances.
void RegisterAllInstances();

// Creates the early instances, calls `splashStart` (the splash shows), then creates the splash-counted ones;
// `progress` sees each splash position after its instance was created. Returns false when the retail till's data module could not be created; the
// printer message has then been shown and nothing after it was created.
bool CreateStartupInstances(const std::function<void()>& splashStart, const std::function<void(int)>& progress);

// The names of the application (settings store) and its locale: German, whatever the system's is, so
// calendars, day and month names, numbers and dates read German. A German system locale (Austria,
// Switzerland) is kept with its regional forms. No display name is set, so window captions stay the
// forms' own.
void ConfigureApplication();

// The whole program: single instance, portable mode, creation order, message loop. Returns the exit code.
int RunProgram(int argc, char** argv);
