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
// The focus colour of every entry control (QLineEdit, QComboBox, spin and date boxes, text edits): the
// background becomes Session().FocusColor while the control has the focus, its own colour comes back when
// the focus moves on. Installed once on the application object, for every form present and to come.
void InstallFokusFarbe();
// The services the user interface gives the whole program: message boxes as prompts, the match-code pick
// lists, the progress window of long jobs and the focus colour. TApplication installs them when it is made.
void InstallUiDienste();
