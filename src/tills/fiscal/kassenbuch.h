#pragma once

#include "core/data/database.h"
#include "core/rules/tabellenexport.h"
#include "core/session.h"
#include "tills/fiscal/kassenbuchbuchung.h"
#include "tills/fiscal/abrechnungssummen.h"
#include "tills/fiscal/belegsummen.h"
#include "tills/fiscal/tse_dienst.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// The cash books of the tills (KassenbuchShop for the retail till, KassenbuchGastro for the restaurant):
// entry numbers, the postings of receipts, closings and counting differences, the hand entries of the page
// "Kassenbuch", the sums and the cash level. Rows are only appended, never changed or deleted.

enum class TKassenbuch { Shop, Gastro };
// "KassenbuchShop" / "KassenbuchGastro" and their archives "…Verschieben".
QString KassenbuchTabelle(TKassenbuch buch);
QString KassenbuchArchiv(TKassenbuch buch);

// The texts of the postings the program makes (TKassenbuchVorgang); kKassenverkauf in kassenbuchbuchung.h.
inline const QString kKassenverkaufStorno = QStringLiteral("Kassenverkauf Storno");
inline const QString kEinlage = QStringLiteral("Einlage");
inline const QString kEntnahme = QStringLiteral("Entnahme");
inline const QString kZaehldifferenz = QStringLiteral("Zähldifferenz");

// The business cases the presets of the hand entries store ("Vorträge Einlagen" / "Vorträge Entnahmen"): the
// keys a tax audit's export and older rows read, stored as they are. The page shows them in words:
// "DifferenzSollIst" as "Differenz Soll/Ist", "TrinkgeldAG" as "Trinkgeld Arbeitgeber", "TrinkgeldAN" as
// "Trinkgeld Arbeitnehmer"; every other text as it is.
QString KassenbuchVorgangText(const QString& vorgang);
// What a hand entry stores for the text chosen or typed: a shown name becomes its key again.
QString KassenbuchVorgangSchluessel(const QString& text);
// The opening cash of a day: the deposit preset "Anfangsbestand" and the employee login's "Einlage".
inline const QString kAnfangsbestand = QStringLiteral("Anfangsbestand");
bool IstKassenbuchAnfangsbestand(const QString& vorgang);

// The next ID_Kassenbuch of the firm: its largest number + 1, 1 for a firm without rows. Inside a write
// transaction the drawing stays locked until it ends, so two tills never draw the same number.
int NextKassenbuchShopId(int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb());
int NextKassenbuchGastroId(int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb());

// One posting, income or expense: the firm, the receipt's period and number (0 and 0 for closings and
// counting differences), the payment kind, the time, the split by VAT class and the text.
using TKassenbuchBuchung = TKassenbuchEinnahme;
// One row per VAT class A..D whose net amount is not 0, in this order, with the rate of the class valid now;
// the rows of one posting get consecutive numbers. Inside the caller's transaction when one is open (the
// receipt save), else in one of their own.
// Income: EinnahmenBrutto = net + VAT, EnthalteneUmsatzsteuer = VAT; the retail till's credit note (kind 5)
// is stored as cash (0), so it counts in the cash level. PostKassenbuchShopEinnahme (kassenbuchbuchung.h), the
// posting of the receipt save, books through it.
void BucheKassenbuchShopEinnahme(const TKassenbuchBuchung& b, const QSqlDatabase& db = MainDb());
// Expense: AusgabenBrutto = net + VAT, EnthalteneVorsteuer = VAT, AusgabenNetto = net; the kind as given.
void PostKassenbuchShopAusgabe(const TKassenbuchBuchung& b, const QSqlDatabase& db = MainDb());
// Restaurant income: the kind as given (5 stays 5 and does not count as cash).
void PostKassenbuchGastroEinnahme(const TKassenbuchBuchung& b, const QSqlDatabase& db = MainDb());

// The till's receipts of its open day (not closed yet) that its cash book does not hold, because they were
// stored while the cash book was off (switched on after the day's first sales, by hand or with the TSE): each
// is posted now as its save would have posted it, at its own time, so the cash book's level, the Z report and
// the closing's export hold the same cash. `kasse` names the receipts and the cash book (the retail till's or
// the restaurant's); `kassa` the till. In one transaction under the cash book's lock (joining the caller's);
// returns the receipts posted.
int NachbucheOffeneBelege(TAbrechnungsKasse kasse, int firma, int kassa, const QSqlDatabase& db = MainDb());

// ---- Sums over cash rows (Zahlungsart 0) of the firm; an empty sum is 0 ----------------------------------
// The book is the firm's; each row names the till that made it (Kassa). Where a sum takes `kassa` above 0 it
// counts the drawer of that till: its rows, and the rows of older programs that name no till (they count for
// every till, as they did). 0 counts the whole firm.

// The condition " and (Kassa = :pkassa or Kassa is null)" of a till above 0 (of the table `alias` where
// given), empty for 0; the caller binds pkassa.
QString KassenbuchKassenBedingung(int kassa, const QString& alias = QString());

// Before the day: the live table and its archive.
double SumKassenbuchUebertrag(const QDate& tag, TKassenbuch buch = TKassenbuch::Shop, int firma = Session().CurrentFirma,
                              const QSqlDatabase& db = MainDb());
// The level just before the time (rows before the time minus one second), live table and archive.
double SumKassenbuchAnfangsbestand(const QDateTime& zeit, TKassenbuch buch = TKassenbuch::Shop, int firma = Session().CurrentFirma,
                                   const QSqlDatabase& db = MainDb(), int kassa = 0);
// Income and expense of the days from `von` to `bis` (the live table).
double SumKassenbuchEinlagen(const QDate& von, const QDate& bis, TKassenbuch buch = TKassenbuch::Shop,
                             int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb());
double SumKassenbuchEntnahmen(const QDate& von, const QDate& bis, TKassenbuch buch = TKassenbuch::Shop,
                              int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb());
// Income and expense from the time until now (the live table).
double SumKassenbuchEinlagenSeit(const QDateTime& zeit, TKassenbuch buch = TKassenbuch::Shop, int firma = Session().CurrentFirma,
                                 const QSqlDatabase& db = MainDb());
double SumKassenbuchEntnahmenSeit(const QDateTime& zeit, TKassenbuch buch = TKassenbuch::Shop, int firma = Session().CurrentFirma,
                                  const QSqlDatabase& db = MainDb());
// The part of those deposits that is the day's opening cash (IstKassenbuchAnfangsbestand): entered after the
// day's first receipt, it is still the cash the day started with.
double SumKassenbuchAnfangsbestandSeit(const QDateTime& zeit, TKassenbuch buch = TKassenbuch::Shop, int firma = Session().CurrentFirma,
                                       const QSqlDatabase& db = MainDb());
double SumKassenbuchAnfangsbestandZwischen(const QDateTime& von, const QDateTime& bis, TKassenbuch buch, int firma,
                                           const QSqlDatabase& db = MainDb(), int kassa = 0);
// The same from `von` to before `bis` (the live table): a closing counts up to the moment it keeps.
double SumKassenbuchEinlagenZwischen(const QDateTime& von, const QDateTime& bis, TKassenbuch buch, int firma,
                                     const QSqlDatabase& db = MainDb(), int kassa = 0);
double SumKassenbuchEntnahmenZwischen(const QDateTime& von, const QDateTime& bis, TKassenbuch buch, int firma,
                                      const QSqlDatabase& db = MainDb(), int kassa = 0);

// The cash level: every cash row of the firm (of the till `kassa`), archived rows included, as the carry-over
// counts them.
double ReadKassenstandShop(int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb(), int kassa = 0);
double ReadKassenstandGastro(int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb(), int kassa = 0);
bool IsKassenstandShopNull(int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb(), int kassa = 0);
bool IsKassenstandGastroNull(int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb(), int kassa = 0);

// ---- The list of the page ----------------------------------------------------------------------------------

// The rows of the list: the firm, from the start of `von` to before the day after `bis`; only cash rows when
// `nurBar`. Newest first by ID_Kassenbuch.
struct TKassenbuchListe {
    QString Where;
    QVariantMap Params;
};
TKassenbuchListe KassenbuchListe(const QDate& von, const QDate& bis, bool nurBar, int firma = Session().CurrentFirma);
// The columns of the list as the page shows and exports them: "Beleg", "Datum", "Vorgang" (in words), "UST",
// "Einl. Brutto", "enth. UST", "Ausg. Brutto", "enth. Vorsteuer", "Ausg. Netto".
QList<TExportSpalte> KassenbuchSpalten();

// ---- Hand entries ------------------------------------------------------------------------------------------

struct TKassenbuchHandeintrag {
    TKassenbuch Buch = TKassenbuch::Shop;
    bool Einlage = true;   // a deposit (the green entry panel), else a withdrawal
    QString Beleg;         // ed_beleg
    QString Vorgang;       // ed_einlage or ed_entnahme
    int Klasse = -1;       // the place of the chosen rate in the list (classes A..D); -1: none chosen
    double Satz = 0;       // the chosen rate
    double Brutto = 0;     // ed_brutto
    int Periode = 0;       // ed_periode_bv
    QDateTime Datum;
    int Kassa = 0;         // the till the entry is made at (ed_kassanummer); 0 none known
};

inline const QString kKeinSatzGewaehlt = QStringLiteral("Sie müssen eine MwSt/UST wählen!");
inline const QString kKassenbuchungWegenTse = QStringLiteral("Kassenbuchung kann nicht durchgeführt werden wegen TSE!");

// The row of a hand entry: a deposit carries the amount as income with the VAT it contains, a withdrawal as
// expense with the input VAT and the net amount, all rounded to cents.
struct TKassenbuchZeile {
    double EinnahmenBrutto = 0, EnthalteneUmsatzsteuer = 0, AusgabenBrutto = 0, EnthalteneVorsteuer = 0, AusgabenNetto = 0;
};
TKassenbuchZeile HandeintragBetraege(const TKassenbuchHandeintrag& e);

// A drawer holds no less than nothing: a withdrawal larger than the cash level (in whole cents) is asked for
// before it is stored (the withdrawal, the level, the level after it).
bool EntnahmeUeberKassenstand(double entnahme, double kassenstand);
inline const QString kEntnahmeUeberKassenstand =
    QStringLiteral("Die Entnahme von %1 ist größer als der Kassenstand von %2!\rDer Kassenstand wäre danach %3.\r\rTrotzdem buchen?");

// Stores a hand entry in the cash book of its till (`Buch`). Refused before anything is written
// (ETestException): no rate chosen ("Sie müssen eine MwSt/UST wählen!"); KassenSichV on without a running TSE;
// a rate that has no place in the TSE's process data. With KassenSichV the row and its TSE record
// ("SonstigerVorgang", its QR text kept with the row) are written in one transaction, so a failed finish
// stores nothing. Both tills record their hand entries so. False when the write failed (shown and logged as
// a transaction failure), true when stored.
bool BucheKassenbuchHandeintrag(const TKassenbuchHandeintrag& e, const TKassenTseLage& tse, int firma = Session().CurrentFirma,
                                const QSqlDatabase& db = MainDb());
// Keeps the QR text of the TSE transaction that recorded the row `id` of the firm (JWSString), inside the
// transaction that wrote the row; the DSFinV-K export reads it.
void SpeichereKassenbuchTse(TKassenbuch buch, int firma, int id, const QString& qrText, const QSqlDatabase& db = MainDb());
