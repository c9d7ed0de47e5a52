#pragma once

#include "core/data/database.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "tills/fiscal/belegsummen.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>

// What a typed table number is refused with: the floor plan, the till's options and the online orders check it.
inline const QString kKeineGueltigeTischnummer = QStringLiteral("keine gültige Tischnummer!");
inline const QString kTischnummerBereich = QStringLiteral("Tischnummer muß zwischen 1 und 1000 sein!");

// The restaurant's routines on one table (a GastroObjekte row, Tischnummer 1..1000) and its open order lines
// in GastroPositionen: the table's record, its sums, its lock, its TSE order start, its prepaid credit, the
// reduction after a settlement and the change stamps the kitchen and bar monitors poll. Plain functions on
// an explicit connection; they keep no state, and every setting they depend on is an argument.

struct TGastroObjektDaten {
    bool Gefunden = false;
    int Ort = -1;
    QString Titel;
    bool Gesperrt = false;
    bool GuthabenAktiv = false;
    double Guthaben = 0;
    qint64 StartZeitUnix = 0;
    qint64 Transaktionsnummer = 0;
};

// Clears the record, then fills it from the table's row; `Gefunden` false for a table without a row.
void ReadGastroObjektDaten(int tischnummer, TGastroObjektDaten& daten, const QSqlDatabase& db = MainDb());

// The rounding mode of the restaurant: the RappenRundung of the country of the firm's walk-in customer
// "0"; 0 when customer or country is missing.
int GastroRappenRundung(int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb());

// The amount of one order line: the till's line total (KassenZeilenbetrag), so a line is shown, summed, stored
// and signed alike in both tills. Any mode but 2 rounds to the cent, so a line never lacks its amount.
double GastroZeilenBetrag(double preis, double menge, double rabatt, int rappenRundung);

// The firm's VAT rates by day, each day read once: the rates a line ordered at `wann` is taxed at (a table's
// lines mostly share one or two days). A time without a date counts as today.
class TSatzVorrat {
public:
    TSatzVorrat(int firma, const QSqlDatabase& db) : m_firma(firma), m_db(db) {}
    const TMwstSaetze& Am(const QDateTime& wann);

private:
    int m_firma;
    QSqlDatabase m_db;
    QHash<QDate, TMwstSaetze> m_saetze;
};

// How a table is summed: who pays (customer with or without VAT), whether it is an out-of-house sale and
// in which VAT class (0..3 = A..D) the out-of-house articles then fall, the rounding mode and whether the
// article prices are gross (CurrentPreisart 1).
struct TTischSummenArt {
    bool MitMwst = true;
    bool Ausserhaus = false;
    int AusserhausIndex = 0;
    int RappenRundung = 0;
    bool Bruttopreise = true;
    // Every line at its whole quantity (Menge) instead of the part the next settlement bills: what the table
    // owes, as its tile shows it, also while a split bill (or a till that died during one) unticked lines.
    bool GanzeMenge = false;
};

// The sums of the table's lines for their quantity to bill (MengeAbrechnen): total, VAT and net per class.
// Each line is taxed at the rates in force at its order time (ZeitStempel). Gross prices and a customer
// with VAT: VAT X = cents(rate / 100 x net of the class sum), net X = class sum - VAT X, total = all lines.
// A customer without VAT pays the net amounts, VAT 0. Net prices: VAT X = MwstAufNetto(rate, class sum), as the
// shop's receipt and the printed lines compute it,
// total = classes plus their VAT. RappenRundung 2 takes every VAT amount to five cents, 1 and 2 the total.
// Fields the routine does not set keep what the caller's record held. `Teile` gets the split by class and rate.
void ComputeTischSummen(int tischnummer, const TTischSummenArt& art, TBelegSummen& summen,
                        const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// Only the gross total (the four VAT amounts 0, the net amounts untouched), for gross article prices.
// With net prices it returns false and leaves the record as it was: the caller must sum in full.
bool ComputeTischSummeFast(int tischnummer, int rappenRundung, bool bruttopreise, TBelegSummen& summen,
                           const QSqlDatabase& db = MainDb(), bool ganzeMenge = false);
inline const QString kFalscheBerechnungFast = QStringLiteral("Falsche Berechnungsprozedur für Nettoartikelpreise (Fast)!");

// The name a workstation holds table locks under: the machine's name.
QString GastroArbeitsplatz();

// Takes the table's lock in one conditional statement: true when this call set it (the table was free), false
// when someone else holds it or the table has no row. The lock names its holder and the time.
bool LockTisch(int tischnummer, const QSqlDatabase& db = MainDb(), const QString& arbeitsplatz = GastroArbeitsplatz());
// Frees the table's lock, whoever holds it.
void UnlockTisch(int tischnummer, const QSqlDatabase& db = MainDb());
// Frees every lock this workstation holds (its start-up): locks of other workstations and of the phones stay.
int UnlockEigeneTische(const QSqlDatabase& db = MainDb(), const QString& arbeitsplatz = GastroArbeitsplatz());
void UnblockTisch(int tischnummer, const QSqlDatabase& db = MainDb());

// The start of the table's TSE order transaction; (table, 0, 0) clears it. The table number comes as text
// as its callers keep it; a text that is no number throws ETestException.
void SetTischStart(const QString& tischnummer, qint64 transaktionsnummer, qint64 startZeitUnix,
                   const QSqlDatabase& db = MainDb());
// True when the table has no row or no start (StartZeitUnix 0 or below).
bool IsTischStartMissing(const QString& tischnummer, const QSqlDatabase& db = MainDb());

// Guthaben := Guthaben - Betrag in one statement (no lower bound). A table without a row throws
// ETestException "Gastroobjekt für Guthaben abbuchen nicht gefunden!".
void DebitGuthaben(int tischnummer, double betrag, const QSqlDatabase& db = MainDb());

// After a settlement: Menge := Menge - MengeAbrechnen on every line of the table, and lines left at 0 are
// deleted, both in one transaction.
void ReduceTischBestellmengen(int tischnummer, const QSqlDatabase& db = MainDb());

// The change stamps of the single Aenderungen row; without the row nothing is written and 0 (an invalid
// date-time) is read.
void SetZeitStempelKueche(const QDateTime& wann, const QSqlDatabase& db = MainDb());
void SetZeitStempelSchank(const QDateTime& wann, const QSqlDatabase& db = MainDb());
void SetZeitStempelGebaeck(const QDateTime& wann, const QSqlDatabase& db = MainDb());
QDateTime GetZeitStempelKueche(const QSqlDatabase& db = MainDb());
QDateTime GetZeitStempelSchank(const QSqlDatabase& db = MainDb());

// The table-wide statements of the restaurant's data module, each one statement on the table's lines:
// MengeAbrechnen := Menge (every line ticked for the next settlement) or 0 (bill splitting), the new-line mark
// emptied (the floor plan's opening), all lines deleted (a delivery table emptied), a monitor's line marked
// done (Erledigt 2), the interim bill of a till deleted (receipt rows numbered minus the till number).
void UpdateAbrechnungsmenge(int tischnummer, const QSqlDatabase& db = MainDb());
void UpdateAbrechnungsmengeNull(int tischnummer, const QSqlDatabase& db = MainDb());
void MarkierungAufLeer(int tischnummer, const QSqlDatabase& db = MainDb());
void TischLeeren(int tischnummer, const QSqlDatabase& db = MainDb());
void MarkiereErledigt(int tischnummer, int position, const QSqlDatabase& db = MainDb());
void DeleteProformaGastro(int kassa, const QSqlDatabase& db = MainDb());
// Geblockt := 0 on every table (the floor plan's start-up; this program never blocks a table).
void UnblockAlleTische(const QSqlDatabase& db = MainDb());
