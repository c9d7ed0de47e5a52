#pragma once

#include "core/data/database.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "documents/rules/belegbetraege.h"
#include "tills/fiscal/belegsummen.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>

// The totals of the receipt being keyed: every line's amount, its split into the VAT classes A..D and the
// receipt's total and VAT. The inputs that the calculation depends on are passed in, nothing is read from
// the form or written into the session: the caller shows the totals and keeps the rounding in force.

// What a line's amount and class depend on at the moment of calculation.
struct TBonKontext {
    int Preisart = 0;         // CurrentPreisart: 1 article prices are gross, any other value net
    int RappenRundung = 0;    // of the customer's country: 0 none, 1 the amount to pay, 2 every amount
    bool MitUst = true;       // rg_bruttonetto at "mit USt."
    bool Ausserhaus = false;  // a take-away sale: cb_ausserhausverkauf ticked and sw_ausserhaus on
    int AusserhausKlasse = 2; // the take-away class 1..4 (cb_mwstausserhaus index + 1)
    TMwstSaetze Saetze;       // the firm's rates of today
    // cb_steuerbefreiteArtikelBeruecksichtigen: tax-exempt articles are sold in class D.
    bool SteuerbefreiteKlasseD = false;
};

// The article values the split needs (from ReadArtikelDaten).
struct TArtikelSteuer {
    int Klasse = -1;                    // MWST 1..4; any other value: no class
    bool NichtSteuerpflichtig = false;
    bool AusserhausArtikel = false;     // Hauptnummer: the class changes in a take-away sale
};

// One line of the receipt as its calculated fields have it.
struct TBonZeilenSplit {
    double Betrag = 0;                       // the line amount
    std::array<double, 4> Klassen{};         // Betrag_A .. Betrag_D
    double BetragNichtSteuerPflichtig = 0;
};

// The context a line's amount is computed in: a weighed line stays at cents where every other amount goes to
// five cents (ZeilenRappenRundung); the receipt's total keeps the receipt's rounding.
TBonKontext ZeilenKontext(const TBonKontext& k, bool gewogen);

// The class an article is sold in: its own, or D for a tax-exempt article when the till sells those in D.
int VerkaufsKlasse(const TArtikelSteuer& artikel, const TBonKontext& k);

// The amount of a line: (100 - Rabatt) x Preis x Menge / 100 in cents, then five cents when every amount
// is rounded (RappenRundung 2). With gross prices a net line (stored with KundeBruttoNetto, or keyed as
// "ohne USt.") is made net at the rate of its article's class first; an article without a class gives 0.
double ZeilenBetrag(double preis, double menge, double rabatt, bool nettoZeile, int klasse, const TBonKontext& k);

// The calculated fields of a keyed line: with gross prices the line goes to its article's class, to the
// take-away class for a take-away article in a take-away sale and to class D when the receipt is without
// VAT; with net prices always to its article's class.
TBonZeilenSplit SplitBonZeile(double preis, double menge, double rabatt, const TArtikelSteuer& artikel,
                              const TBonKontext& k);

// The receipt's totals from its split lines. The VAT of a class is computed once on the class total, as
// rate x net in cents; five-cent rounding applies to the amount to pay only, never to the VAT.
TBelegSummen SummiereBon(const QList<TBonZeilenSplit>& zeilen, const TBonKontext& k);

// What the receipt charges for each of its lines, in the lines' order: with gross prices, or without VAT, the
// line amount itself. With net prices and VAT the line's share of its class's VAT comes on top, handed out so
// that the lines of a class add up to what the class costs, net and VAT as the totals compute them: the VAT
// up to a line less the VAT up to the line before. A line without a class is not charged with net prices.
QList<double> BerechneteZeilenbetraege(const QList<TBonZeilenSplit>& zeilen, const TBonKontext& k);

// The totals and the rounding in force: the rounding of the customer's country, which the caller keeps for
// what it computes next (CurrentRappenRundung).
struct TBonSummenErgebnis {
    TBelegSummen Summen;
    int RappenRundung = 0;
    // What each keyed line is charged (BerechneteZeilenbetraege), by its ID_Artikelposition.
    QHash<qint64, double> Zeilenbetraege;
};

// The rounding of the customer's country: 0 for the walk-in customer, an unknown customer or country.
int RappenRundungDesKunden(const QString& kunde, int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb());

// What the receipt totals are asked for.
struct TBonEingaben {
    QString Kunde;                       // trimmed ed_kunde_bv
    bool MitUst = true;                  // rg_bruttonetto at "mit USt."
    bool Ausserhaus = false;             // cb_ausserhausverkauf ticked and sw_ausserhaus on
    int AusserhausIndex = 1;             // cb_mwstausserhaus: 0..3 = A..D
    int Preisart = 0;                    // CurrentPreisart
    bool SteuerbefreiteKlasseD = false;  // cb_steuerbefreiteArtikelBeruecksichtigen
    QDate Heute;                         // the day whose rates apply; invalid: today
};

// ComputeBonSummen: the keyed lines of the local table `Artikelpositionen` with their articles from the main
// database, at the firm's rates of the day.
TBonSummenErgebnis ComputeBonSummen(const TBonEingaben& eingaben, const QSqlDatabase& lokal = LocalDb(),
                                    const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
// ComputeBonSummeFast: the total alone, as the sum of the lines' stored Gesamt, five-cent rounded by the
// customer's country; VAT and net stay 0. Only for gross prices with VAT.
TBonSummenErgebnis ComputeBonSummeFast(const QString& kunde, const QSqlDatabase& lokal = LocalDb(),
                                       const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

inline const QString kFalscheSchnellsumme = QStringLiteral("Falsche Berechnungsprozedur für Nettoartikelpreise (Fast)!");
