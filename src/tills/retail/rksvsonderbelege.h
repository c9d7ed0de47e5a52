#pragma once

#include "core/data/database.h"

#include <QSqlDatabase>
#include <QString>

// The RKSV special receipts: zero receipts of one special article each, stored through the till's payment
// procedure, which signs them (the start receipt as the chain's start).

enum TSonderbelegArt { sbStart = 1, sbMonat = 2, sbJahr = 3, sbSchluss = 4, sbNeu = 5 };

struct TSonderbeleg {
    TSonderbelegArt Art;
    QString Name;         // "Startbeleg"
    QString Artikel;      // "STARTBELEG"
    QString Name_AR;      // "für Kassenstart"
    QString Suchbegriff;  // "Startbeleg"
};
// Whether the kind changes the state of the cash box (into service, out of service for good, back into
// service): only one entitled to the till's settings may store it.
bool AendertKassenzustand(TSonderbelegArt art);
inline const QString kSonderbelegOhneRecht =
    QStringLiteral("Einen %1 darf nur erstellen, wer die Einstellungen der Kasse ändern darf!");

// The kind of a dialog value 1 to 5; nullptr for any other.
const TSonderbeleg* Sonderbeleg(int art);

// The special article in the article master: created when missing, with the defaults of an article created at
// the till (group of the first article group, class A, or D in small-business mode, stock keeping, prices 0).
// True when it exists afterwards.
bool SonderartikelAnlegen(const TSonderbeleg& beleg, bool kleinunternehmer, const QSqlDatabase& db = MainDb());
