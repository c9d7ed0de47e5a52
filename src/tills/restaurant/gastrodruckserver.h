#pragma once

#include "core/data/database.h"
#include "tills/restaurant/gastrogeraete.h"
#include "tills/restaurant/gastroberichtsdruck.h"
#include "tills/restaurant/gastrorunde.h"
#include "tills/restaurant/gastrostorno.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The print-job server of the mobile waiter tills: the phones write their requests as rows of DruckAuftraege
// and one PC with the floor plan open carries them out with the printers, the TSE and the headless checkout.
//
// A job is taken by one conditional update (Fertig 0 -> 1, the server's workstation in Arbeitsplatz), so of
// two servers on one database only one runs it. A bill job is taken only when its checkout can start (no
// checkout running, no write of the till open, the table's lock free) and keeps the table locked while it
// runs; a bill already stored for the job's round stamp (ZeitStempelString) is not stored again. Every job is
// checked before it runs (the employee and his right for the kind, the firm, the table, the payment kind,
// counts and lengths). A job that is refused or fails is marked failed (Fertig 2) with its reason, gets a
// protocol line and an activity-log entry, and ends only itself; the user may run it again. A server that
// stopped in the middle of a bill takes that bill back at its next start.

enum TDruckFormular { dfRechnung = 1, dfKuechenbon = 2, dfSchankbon = 3, dfGebaeckbon = 4, dfKellnerXBon = 5, dfStornoMobile = 22,
                      dfTischAktualisieren = 99 };
enum TDruckerID { diKeiner = -1, diDrucker1 = 1, diDrucker2 = 2, diDrucker3 = 3, diDrucker4 = 4, diDrucker5 = 5, diRechnung = 10,
                  diKuechenbon = 12, diSchankbon = 13, diGebaeckbon = 14 };

// Fertig of a job: below 1 open, 1 taken (done once Arbeitsplatz is empty again), 2 failed (reason in Fehler).
constexpr int kAuftragOffen = 0;
constexpr int kAuftragGenommen = 1;
constexpr int kAuftragFehlgeschlagen = 2;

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
};

// The open jobs in the order they were written (qry_offenedruckauftraege).
QList<TDruckAuftrag> OffeneDruckAuftraege(const QSqlDatabase& db = MainDb());
// Every job, newest first (qry_druckauftraege).
QList<TDruckAuftrag> AlleDruckAuftraege(const QSqlDatabase& db = MainDb());
// One job; nullopt when it is gone.
std::optional<TDruckAuftrag> LiesDruckAuftrag(qint64 id, const QSqlDatabase& db = MainDb());
// "Löschen" (qry_druckauftrag_loeschen) and "Alle löschen" (qry_alledruckauftraege_loeschen).
void DeleteDruckAuftrag(qint64 id, const QSqlDatabase& db = MainDb());
void DeleteAlleDruckAuftraege(const QSqlDatabase& db = MainDb());
// A failed job open again for the next tick; false when it is not (or no longer) failed.
bool DruckAuftragWiederholen(qint64 id, const QSqlDatabase& db = MainDb());
// The start of the server: the bills this workstation had taken and not finished (it stopped in the middle)
// are open again; the other kinds it left are marked failed ("abgebrochen"), since running them again could
// print or record a round twice. Returns the jobs touched.
int NimmUnterbrocheneAuftraegeZurueck(const QSqlDatabase& db = MainDb(), const QString& arbeitsplatz = GastroArbeitsplatz());

// Printer, paper and bin of a selector, from the till's printer slots and roles; nullopt for a wrong one.
std::optional<TDruckerSlot> DruckerFuerAuftrag(int druckerID, const TGastroDruckerRollen& rollen);
// The check before a job runs: empty when it may run, else the reason.
QString PruefeDruckAuftrag(const TDruckAuftrag& a, int firma, const QSqlDatabase& db = MainDb());

// What a tick reads of the restaurant till and the floor plan.
struct TDruckserverLage {
    TRundenEinstellungen Runde;   // ticket switches and modes, their sort, the monitors, the printer roles, the TSE
    TGastroStornoLage Kasse;      // the till's settings and signing devices, for the storno
    bool cb_statistik = false;
    int ed_lagerort = -17;
    int rg_positionssortierung = 0;
    QString KassenID;             // ed_kassenID2 with the TSE on, else ed_kassenID
    bool sw_android = false;
    TGastroBerichtsOptionen Berichte;  // for the waiter's X-bon
    int Firma = 0;                // the current firm
};

// The outside calls of a tick; each may be empty.
struct TDruckserverHooks {
    std::function<void(int tischnummer)> TischAktualisieren;  // the floor plan's UpdateTischbetrag
    // The waiter's X-bon on the printer; false when he has no open receipt. By default the article journal
    // of the employee.
    std::function<bool(const TDruckAuftrag& a, const TDruckerSlot& drucker)> KellnerXBon;
    // The storno a phone asks for (the till's CancelBarverkaufByTransactionID); its answer, "OK" when done. By
    // default the storno with the till's settings of the tick.
    std::function<QString(const QString& transactionId)> Storno;
    // Crash points of the tests ("nach_uebernahme", "nach_rechnung").
    std::function<void(const QString& punkt)> Abbruchpunkt;
};

// One poll tick of the server (ti_druckserverTimer without the form).
class TDruckserver {
public:
    TDruckserver(const QSqlDatabase& db = MainDb(), const QString& arbeitsplatz = GastroArbeitsplatz());

    // Runs every open job it can take; the protocol lines of failed jobs in `protokoll`, newest last.
    void Tick(const TDruckserverLage& lage, const TDruckserverHooks& hooks, QStringList& protokoll);
    // The reprint of a job (list's "Vorschau" and "Drucken"): never settles, signs or changes the job.
    // Messages for the user in `meldungen`.
    void Nachdrucken(const TDruckAuftrag& a, const TDruckserverLage& lage, bool vorschau, QStringList& protokoll,
                     QStringList& meldungen);

private:
    bool RechnungKannStarten(const TDruckAuftrag& a);
    bool Nimm(const TDruckAuftrag& a);
    void Fertig(const TDruckAuftrag& a, const QString& fehler, QStringList& protokoll, const QString& zeile);
    void FuehreAus(const TDruckAuftrag& a, const TDruckserverLage& lage, const TDruckserverHooks& hooks, QStringList& protokoll);
    QString Rechnung(const TDruckAuftrag& a, const TDruckerSlot& drucker, const TDruckserverLage& lage, const TDruckserverHooks& hooks);
    QString Bons(const TDruckAuftrag& a, const TDruckerSlot& drucker, const TDruckserverLage& lage, bool vorschau, bool nachdruck);

    QSqlDatabase m_db;
    QString m_arbeitsplatz;
    QHash<qint64, QDateTime> m_wartetSeit;  // bill jobs waiting for a running checkout
    QDateTime m_offeneBonsZuletzt;
};

// The text of a job's date in the protocol lines.
QString DruckAuftragDatum(const QDateTime& datum);

inline const QString kRechnungsdruckGescheitert = QStringLiteral("Rechnungsdruck Handyapp gescheitert");
inline const QString kAuftragAbgebrochen = QStringLiteral("Druckauftrag abgebrochen");
