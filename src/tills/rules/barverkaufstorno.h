#pragma once

#include "core/data/database.h"
#include "core/rules/prices.h"
#include "core/rules/stock.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/belegsummen.h"
#include "tills/rules/barverkaufspeichern.h"
#include "tills/rules/kasseneinstellungen.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// The storno of a stored receipt of the retail till: a new receipt with its own number, in the period of the
// receipt it cancels, whose rows mirror the cancelled rows with negated quantities and amounts. In one write
// transaction it gives stock back, corrects the statistics, posts the negative amounts to the cash book and
// signs the storno for RKSV (as a cancellation, "U1RP") or records it in the TSE, last before the commit.
// Nothing is printed. A receipt is cancelled at most once and a storno is never cancelled.

// The receipt to cancel, as the list of open receipts shows it.
struct TStornoQuelle {
    int Firma = 0;
    int Periode = 0;
    int Nummer = 0;
};

// The till at the time of the storno. Whether its TSE is ready is the TSE's own state (TseLaeuft), never a
// caption of the till.
struct TStornoLage {
    TKassenEinstellungen E;
    TFiskalLaufzeit Fiskal;  // card, certificate texts, the till's TSE
};

inline const QString kStornoHinweis = QStringLiteral("Storno von Barverkauf Nr. ");
inline const QString kKartenstornoNegativ = QStringLiteral("negativer Betrag bei Kartenstorno nicht möglich!");
inline const QString kBereitsStorniert = QStringLiteral("Dieser Beleg wurde bereits storniert!");
inline const QString kStornoNichtStornierbar = QStringLiteral("Ein Stornobeleg kann nicht storniert werden!");
inline const QString kStornoFertig = QStringLiteral("Stornogenerierung abgeschlossen.");
inline const QString kStornoWegenTse = QStringLiteral("Storno kann nicht durchgeführt werden wegen TSE!");

// The receipt a storno cancels, as its question names it (any one of its rows carries the header).
struct TStornoBeleg {
    bool Gefunden = false;
    int Nummer = 0;
    QDateTime Erfassung;
    double Betrag = 0;
    int Zahlungsart = 0;
};
TStornoBeleg LiesStornoBeleg(TBonTabelle tabelle, const TStornoQuelle& quelle, const QSqlDatabase& db = MainDb());
// "Storno-Generierung starten?" with the receipt it cancels ("BON-Nr. 17 vom 15.03.2024 09:30 über € 4,90") and,
// for a card payment (kinds 1 and 2), that the till gives nothing back to the card: the amount is refunded at
// the card terminal. `waehrung` the till's currency symbol (empty: "€").
QString StornoFrage(const TStornoBeleg& beleg, const QString& waehrung);
inline const QString kStornoFrage = QStringLiteral("Storno-Generierung starten?");
inline const QString kKartenstornoHinweis =
    QStringLiteral("Kartenzahlung: Die Kasse bucht nichts auf die Karte zurück. Den Betrag bitte am Kartenterminal erstatten.");

// ---- The rows of a stored receipt, as both tills copy them into a storno

// Every row of the receipt with every column its table has, in the order they were stored (`spalten`: the
// table's columns as the database names them). `sperren`: on a server the rows stay locked until the caller's
// transaction ends, so a second workstation cancelling the same receipt waits and then sees this storno.
QList<QVariantMap> LiesBelegZeilen(TBonTabelle tabelle, const TStornoQuelle& quelle, QStringList& spalten,
                                   const QSqlDatabase& db = MainDb(), bool sperren = false);
// A column of such a row, whatever case the database spells its name in; setting a column it lacks does nothing.
QVariant BelegWert(const QVariantMap& zeile, const char* spalte);
void SetzeBelegWert(QVariantMap& zeile, const char* spalte, const QVariant& wert);
// A storno row: the quantities (also per size) and the amounts negated.
void NegiereBelegZeile(QVariantMap& zeile);
// A copied row made open, whatever the receipt it was copied from is: no day closing, no closing's cash
// columns. A storno born closed would land in the cancelled receipt's closing (a closed day changed
// afterwards, its DSFinV-K and sums no longer what was closed) and be counted by no day closing.
void OeffneBelegZeile(QVariantMap& zeile);
// The insert of one row with the given columns (parameters ":p" + the column in lower case).
QString BelegEinfuegeSql(TBonTabelle tabelle, const QStringList& spalten);
// The receipt's header amounts (total, VAT and net per class) as one row carries them.
TBelegSummen BelegSummen(const QVariantMap& zeile);

// The fiscal step's view of a copied receipt (firm, period and the copy's number in `beleg`): its total is the
// stored total to the cent.
TFiskalBeleg BelegKopieFiskal(const TStornoQuelle& beleg, const QDateTime& zeit, const TBelegSummen& summen, int zahlungsart);

// What a copied row books besides itself: its stock (with the stock history's note) when the article keeps
// stock, and with `Statistik` the article and customer statistics at the row's own rate.
struct TBelegZeilenBuchung {
    int Firma = 0, Periode = 0, Nummer = 0;
    int Lagerort = -17;
    QString Anmerkung;
    bool Statistik = false;
    QDate Datum;
    // The quantity that leaves stock (negative: comes back); without it the row's `Menge`.
    std::optional<double> LagerMenge;
    // What leaves each collective article (negative: comes back); without it the article's links decide.
    std::optional<QList<TSammelAbgang>> Sammel;
};
// What a row took from stock, for the copy's own `LagerMenge` and `SammelLagerMengen`.
struct TZeilenAbgang {
    double LagerMenge = 0.0;       // LagerAbgang of the booking
    QList<TSammelAbgang> Sammel;  // what left each collective article
};
TZeilenAbgang BucheBelegZeile(const QVariantMap& zeile, const TBelegZeilenBuchung& buchung, const QSqlDatabase& db = MainDb());
// Writes it into the row's columns.
void SetzeZeilenAbgang(QVariantMap& zeile, const TZeilenAbgang& abgang);

// What a stored row took from stock: its `LagerMenge`, or for a row of an older program that kept none its
// quantity (what the booking was asked to take then).
double GenommeneLagerMenge(const QVariantMap& zeile);
// The booking of a copy of `zeile`: a storno gives back what the row took from its article and from each
// collective article (`SammelLagerMengen`), a receipt replacing it (another payment kind) takes that again.
TBelegZeilenBuchung KopieBuchung(const QVariantMap& zeile, bool storno, TBelegZeilenBuchung buchung);

// The VAT rates the cancelled receipt was sold with, as its process data need them: the rates in force when it
// was stored, each class overridden by the rate its rows carry (ArtikelMwSt), so a rate changed since then
// does not move the storno's amounts to another slot.
TMwstSaetze SaetzeDesBelegs(const QList<QVariantMap>& zeilen, int firma, const QSqlDatabase& db = MainDb());

// The write transaction of the storno (joining the caller's when one is open): refusals and errors are thrown,
// the owner of the transaction rolls back. With KassenSichV on (and no RKSV) a TSE that is not ready refuses
// the storno (kStornoWegenTse), since it would be stored without its fiscal record; its TSE transaction starts
// as "Kassenbeleg-V1". Returns the storno's period and number; the number of the TSE transaction it finished
// goes into `tseTransaktion` (when given) as soon as it is finished, so a failure after it can name it.
TBarverkaufNummer SchreibeBarverkaufStorno(const TStornoQuelle& quelle, const QDateTime& zeit, const TStornoLage& lage,
                                           const QSqlDatabase& db = MainDb(), qint64* tseTransaktion = nullptr);

// The receipt that replaces a cancelled one with another payment kind: the stored rows as they were, under a
// new number of the same period with the kind `zahlungsart`, their stock and statistics booked again, posted to
// the cash book and signed for RKSV or recorded in the TSE, last before the commit (joining the caller's
// transaction). Returns the new receipt's period and number.
TBarverkaufNummer SchreibeBarverkaufNeu(const TStornoQuelle& quelle, int zahlungsart, const QDateTime& zeit, const TStornoLage& lage,
                                        const QSqlDatabase& db = MainDb(), qint64* tseTransaktion = nullptr);

// The storno as the till runs it: the right, the card, the TSE, a card receipt with a negative total, the question
// "Storno-Generierung starten?", then the transaction; on a failure "Ein Fehler ist aufgetreten! ..." and the
// log line "Fehler Barverkaufstorno: ...", and when its TSE transaction was already finished also "TSE-Transaktion
// <n> abgeschlossen, aber nicht gespeichert: Barverkaufstorno". True when the storno was stored.
bool StorniereBarverkauf(const TStornoQuelle& quelle, const TStornoLage& lage, const QSqlDatabase& db = MainDb());

// The state a storno takes is filled from the till's controls by its form (barverkaufstornolage.h).
