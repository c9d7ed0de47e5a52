#pragma once

#include <QApplication>

// The application object of the program and of the widget tests. Every exception that leaves a slot or an
// event handler is caught here and handed to the error service (core/errors.h), so a throwing handler
// shows its message instead of ending the program.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Makes message boxes the default prompt backend (part of InstallUiDienste).
void InstallWidgetPrompts();
// The services the rules take from the user interface: message boxes as prompts, the match-code pick lists
// and the progress window of long jobs. TApplication installs them when it is made.
void InstallUiDienste();
