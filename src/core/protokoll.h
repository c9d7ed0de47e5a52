#pragma once

#include <QDateTime>
#include <QString>

// Appends one row to the activity log Protokoll on the main connection. The user is cut to 50
// characters; the text is stored as given (callers cut it to 150). Never fails its caller.
void WriteProtokoll(const QString& user, const QString& text, const QDateTime& when);

// The usual call: the current user and the current time.
void WriteProtokoll(const QString& text);

// Cuts a log text to the 150 characters the log keeps.
QString ProtokollText(const QString& text);
