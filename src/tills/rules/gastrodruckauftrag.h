#pragma once

#include "core/data/database.h"
#include "tills/rules/gastrogeraete.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The print jobs of the mobile waiter tills as the print-job server reads them: the phones write them as rows
// of DruckAuftraege through the database bridge, so every column is outside input. The rows are read here and
// checked before anything is printed, signed or settled; the server (gastrodruckserver.h) carries them out.

enum TDruckFormular { dfRechnung = 1, dfKuechenbon = 2, dfSchankbon = 3, dfGebaeckbon = 4, dfKellnerXBon = 5, dfStornoMobile = 22,
                      dfTischAktualisieren = 99 };
enum TDruckerID { diKeiner = -1, diDrucker1 = 1, diDrucker2 = 2, diDrucker3 = 3, diDrucker4 = 4, diDrucker5 = 5, diRechnung = 10,
                  diKuechenbon = 12, diSchankbon = 13, diGebaeckbon = 14 };

// Fertig of a job: below 1 open, 1 taken (done once Arbeitsplatz is empty again), 2 failed (reason in Fehler).
constexpr int kAuftragOffen = 0;
constexpr int kAuftragGenommen = 1;
constexpr int kAuftragFehlgeschlagen = 2;
// The most copies a job may ask for.
constexpr int kMaxDruckKopien = 20;

// One row of DruckAuftraege.
struct TDruckAuftrag {
    qint64 ID = 0;
    int DruckerID = 0;
    int DruckFormular = 0;
    QDateTime Datum;
    int Fertig = 0;
    int DruckAnzahl = 0;
    QString Info;
    int Tischnummer = 0;
    int AngestelltenID = 0;
    int Kunde = 0;
    int Firma = 0;
    int Kassanummer = 0;
    int MobileKassanummer = 0;
    int Zahlungsart = 0;
    int MitUmsatzsteuer = 0;
    int Kellnerzettel = 0;
    QString Benutzer;
    QString ZeitStempelString;
    QString TransactionID;
    int Periode = 0;
    int Nummer = 0;
    QString Arbeitsplatz;
    QString Fehler;
    // The first number column whose value is no whole number within the range of its field (a text, a
    // fraction, a number too large); that field is 0 and the job is refused. Empty when every one was read.
    QString UngueltigeSpalte;
};

// The open jobs in the order they were written (qry_offenedruckauftraege).
QList<TDruckAuftrag> OffeneDruckAuftraege(const QSqlDatabase& db = MainDb());
// Every job, newest first (qry_druckauftraege).
QList<TDruckAuftrag> AlleDruckAuftraege(const QSqlDatabase& db = MainDb());
// One job; nullopt when it is gone.
std::optional<TDruckAuftrag> LiesDruckAuftrag(qint64 id, const QSqlDatabase& db = MainDb());

// Printer, paper and bin of a selector, from the till's printer slots and roles; nullopt for a wrong one.
std::optional<TDruckerSlot> DruckerFuerAuftrag(int druckerID, const TGastroDruckerRollen& rollen);
// The check of a job's values before it runs: empty when it may run, else the reason.
QString PruefeDruckAuftrag(const TDruckAuftrag& a, int firma, const QSqlDatabase& db = MainDb());

// What the server makes of an open job before it carries it out (`Fertig` already 1).
struct TDruckAuftragFreigabe {
    bool Ausfuehren = false;  // checked: carry it out on `Drucker`
    TDruckerSlot Drucker;
    QString Fehler;           // a refusal's reason, kept with the job; empty and not `Ausfuehren`: an unknown kind, only taken
    QString Zeile;            // a refusal's protocol line
};
// In the server's order: a number it cannot read refuses the job, an unknown kind is taken and otherwise
// ignored, a wrong printer selector and a failed check (PruefeDruckAuftrag) refuse it.
TDruckAuftragFreigabe GibDruckAuftragFrei(const TDruckAuftrag& a, const TGastroDruckerRollen& rollen, int firma,
                                          const QSqlDatabase& db = MainDb());

// Whether the job's table is one of the floor plan's (1..1000, in GastroObjekte).
bool GastroTischDa(int tisch, const QSqlDatabase& db = MainDb());

// The text of a job's date in the protocol lines.
QString DruckAuftragDatum(const QDateTime& datum);
