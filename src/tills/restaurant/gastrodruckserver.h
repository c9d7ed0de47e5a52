#pragma once

#include "core/data/database.h"
#include "tills/rules/gastrodruckauftrag.h"
#include "tills/rules/gastrogeraete.h"
#include "tills/restaurant/gastroberichtsdruck.h"
#include "tills/rules/gastrorunde.h"
#include "tills/rules/gastrostorno.h"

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

// "Löschen" (qry_druckauftrag_loeschen) and "Alle löschen" (qry_alledruckauftraege_loeschen).
void DeleteDruckAuftrag(qint64 id, const QSqlDatabase& db = MainDb());
void DeleteAlleDruckAuftraege(const QSqlDatabase& db = MainDb());
// A failed job open again for the next tick; false when it is not (or no longer) failed.
bool DruckAuftragWiederholen(qint64 id, const QSqlDatabase& db = MainDb());
// The start of the server: the bills this workstation had taken and not finished (it stopped in the middle)
// are open again; the other kinds it left are marked failed ("abgebrochen"), since running them again could
// print or record a round twice. Returns the jobs touched.
int NimmUnterbrocheneAuftraegeZurueck(const QSqlDatabase& db = MainDb(), const QString& arbeitsplatz = GastroArbeitsplatz());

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

inline const QString kRechnungsdruckGescheitert = QStringLiteral("Rechnungsdruck Handyapp gescheitert");
inline const QString kAuftragAbgebrochen = QStringLiteral("Druckauftrag abgebrochen");
