#pragma once

#include <QDateTime>
#include <QString>

class TDataSet;

// Appends one row to the activity log Protokoll on the main connection. The user is cut to 50
// characters; the text is stored as given (callers cut it to 150), except that passwords and connection
// secrets are blanked out. Never fails its caller: without a connection, or on any database error, the
// entry is dropped silently.
void WriteProtokoll(const QString& user, const QString& text, const QDateTime& when);

// The usual call: the current user and the current time.
void WriteProtokoll(const QString& text);

// Cuts a log text to the 150 characters the log keeps, its secrets blanked first (RedactSecrets).
QString ProtokollText(const QString& text);

// Stamps a row in edit or insert state: benutzer := first 50 characters of user, benutzerdatum := when.
// Does not post. A data set without these fields raises.
void StampBenutzer(TDataSet& row, const QString& user, const QDateTime& when);

// StampBenutzer, then appends `action` to the row's Aktionen and keeps the last 80 characters.
void StampBenutzerAktion(TDataSet& row, const QString& user, const QString& action, const QDateTime& when);
