#pragma once

#include <QDate>
#include <QString>

// How thoroughly a start checks an embedded database file before anything is written to it.
//
// Every start reads the file's header and schema, its version stamp and its tables. SQLite's quick check,
// which reads every page and so takes longer the larger the file grows, runs only when there is a reason:
// the last run with this file did not end cleanly (a marker is set while the file is in use and taken away
// when the connection is closed in order), the maintenance form asked for it after it found damage, or no
// full check of the file has passed today. Marker, request and the day of the last passing check are kept
// per file in this workstation's settings store, so a crash here makes this workstation check.

// The decision of a start for one file, with its reason for the activity log.
struct TPruefEntscheidung {
    bool Vollstaendig = true;  // SQLite's quick check over the whole file
    QString Grund;
};
TPruefEntscheidung DatenbankPruefEntscheidung(const QString& datei, const QDate& heute);

// The activity-log line of a start that passed with this decision.
QString PruefProtokollText(const TPruefEntscheidung& entscheidung);

// The file is now in use by this run: set after the checks passed.
void MarkiereDatenbankOffen(const QString& datei);
// The connection to the file was closed in order.
void MarkiereDatenbankGeschlossen(const QString& datei);
bool DatenbankOffenMarkiert(const QString& datei);

// A full check of the file passed on `tag`: today's starts need none, a request is done.
void MerkeVollePruefung(const QString& datei, const QDate& tag);
QDate LetzteVollePruefung(const QString& datei);
// The next start checks the whole file, whatever else (the maintenance form found damage).
void FordereVollePruefungAn(const QString& datei);
