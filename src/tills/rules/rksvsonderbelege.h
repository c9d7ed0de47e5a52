#pragma once

#include "core/data/database.h"
#include "tills/fiscal/belegfiskal.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>


// The RKSV special receipts: zero receipts of one special article each, stored through the till's payment
// procedure, which signs them (the start receipt as the chain's start). Their screen's side (the field of the
// cash register id, the code's picture, the tax advisor's files) is rksvsonderbelegdialog.h.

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

// Whether the kind may be made: a kind that changes the cash box needs the approval of KassenFreigabe (with
// `immerFragen` an entitled employee's PIN whoever operates; else an operator with the right passes at once).
// A refusal is said; a cancelled PIN says nothing.
bool SonderbelegFreigegeben(const TSonderbeleg& beleg, bool immerFragen);

// The cash register id `kassenId` when a special receipt is asked for: an invalid one is said and its field
// opened for the correction (`setzeFrei(true)`, false). A valid one belongs to the cash box's receipts from this
// first request on: a field still open (`frei`) is locked for good (`setzeFrei(false)`) and then the lock stored
// by `speichern` (an error of it only logged), whatever the user chooses next (true).
bool KassenIdSperren(const QString& kassenId, bool frei, const std::function<void(bool frei)>& setzeFrei,
                     const std::function<void()>& speichern);

// The kind of a dialog value 1 to 5; nullptr for any other.
const TSonderbeleg* Sonderbeleg(int art);

// The special article in the article master: created when missing, with the defaults of an article created at
// the till (group of the first article group, class A, or D in small-business mode, stock keeping, prices 0).
// True when it exists afterwards.
bool SonderartikelAnlegen(const TSonderbeleg& beleg, bool kleinunternehmer, const QSqlDatabase& db = MainDb());

// "Artikel für <Name> nicht gefunden!": the special article is missing and could not be created.
QString SonderartikelFehlt(const TSonderbeleg& beleg);
// The restaurant books a special receipt on a table of its own: lines of guests would be settled with it.
inline const QString kNullbelegeNurLeereTische = QStringLiteral("Nullbelege können nur auf leere Tische erstellt werden!");

// True while the start receipt or the year receipt is stored and printed, at either till.
extern bool StartbelegAktiv;
extern bool JahresbelegAktiv;
// Sets the flag of its kind for its own life: the flag is reset also when an error ends the handler.
class TSonderbelegAktiv {
public:
    explicit TSonderbelegAktiv(TSonderbelegArt art);
    ~TSonderbelegAktiv();
    TSonderbelegAktiv(const TSonderbelegAktiv&) = delete;
    TSonderbelegAktiv& operator=(const TSonderbelegAktiv&) = delete;
};

// The signed code (JWSSignatur) of a stored receipt of the till's table.
QString GespeicherterJws(TBonTabelle tabelle, int firma, int periode, int nummer, const QSqlDatabase& db = MainDb());
