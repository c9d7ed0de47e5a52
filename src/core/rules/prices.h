#pragma once

#include "core/data/query.h"

#include "core/data/database.h"
#include "core/session.h"

#include "core/rules/numbering.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <optional>

// The price of an article for a customer and a quantity on a day. Arrays are indexed from 0 (Preis[0] is
// price level 1).
struct TPreisDaten {
    std::array<double, 6> Preis{};
    std::array<double, 6> PreisVermindert{};      // after the quantity break; equal to Preis without one
    std::array<double, 3> Betrag_Verminderung{};  // the article's break percentages
    int Preisliste = -1;                          // the customer's price level, -1 without a customer
    double Rabatt = 0;                            // the customer's discount or that of a special condition
    double KundenPreis = 0;
    double KundenPreisVermindert = 0;
    double Einkaufspreis = 0;
    QString Bezeichnung;  // "KuRa" for the customer's own discount, else the special condition's name
};

// The VAT rates of a firm on a day, classes A..D (1..4).
struct TMwstSaetze {
    bool Gefunden = false;
    double MWST_A = 0, MWST_B = 0, MWST_C = 0, MWST_D = 0;
};

// Customer -1 means no customer. Customer and special conditions are those of the current firm. Nothing is
// rounded here; callers round line totals with RoundToCents.
void DeterminePreisDaten(int kunde, const QString& artikel, TPreisDaten& daten, double menge, const QDateTime& datum,
                         int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb());

// The same pricing for many positions on one connection (a document's positions, a collective run, an
// import): its three statements (article, customer, special conditions) are prepared once and only bound
// anew for each position. DeterminePreisDaten prices one position with a pricing of its own.
class TPreisermittlung {
public:
    explicit TPreisermittlung(int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb());
    void Ermitteln(int kunde, const QString& artikel, TPreisDaten& daten, double menge, const QDateTime& datum);

private:
    int m_firma;
    TQuery m_artikel;
    TQuery m_kunde;
    TQuery m_konditionen;
};
// The newest rate set of the firm valid on the day.
void ReadMwstSaetze(int firma, const QDateTime& datum, TMwstSaetze& saetze, const QSqlDatabase& db = MainDb());
// amount x 100 / (rate + 100), formed in extended precision and kept as a double; the amount unchanged for
// the rates 0 and -100.
double NetFromGross(double betrag, double satz);
// The amount made net at the article's VAT rate of the current firm on the day; unchanged for an article
// without a VAT class 1..4 or a firm without rates on that day.
double NetPriceForArtikel(const QString& artikel, double betrag, const QDateTime& datum,
                          int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb());

// The one rounding of money. Round the exact product of the amount and 100 (or 20) to the nearest integer,
// halves to the even neighbour, and divide back: 2.675 -> 2.67 (its binary value lies below the half),
// 0.125 -> 0.12. Zero comes back without a sign. The argument is a double: a value formed in extended
// precision is narrowed to the double the program keeps before it is rounded.
double RoundToCents(double betrag);
double RoundToFiveCents(double betrag);
// The same rule for a number shown with `stellen` decimals (0..4 exactly; more only near enough), so a
// printed amount is what RoundToCents makes of it: 0.075 shows as 0,07.
double RoundToDecimals(double wert, int stellen);
// The cents of RoundToCents(betrag) as a whole number (payment codes and code lines); 0 for a value that is
// not finite or too large for the cents to be counted.
qint64 BetragInCent(double betrag);
// The part of an invoice amount (a class's VAT or net) that a payment of `bezahlt` on an invoice of
// `rechnungsbetrag` contains: betrag x bezahlt / rechnungsbetrag, rounded to cents. A payment of the whole
// invoice or more contains the whole amount and no more (what was paid beyond the invoice, a reminder fee
// say, carries none of its VAT); an invoice of 0 contains nothing.
double BezahlterAnteil(double betrag, double bezahlt, double rechnungsbetrag);
// The value of a line as documents and tills form it: Preis x Menge x (100 - Rabatt) / 100 in extended
// precision, kept as a double and not yet rounded.
double Zeilenwert(double preis, double menge, double rabatt);
// The total of a till line, the one computation both tills show, sum, store, charge and sign:
// RoundToCents(Zeilenwert), then RoundToFiveCents when every amount goes to five cents (RappenRundung 2);
// any other rounding mode stays at cents.
double KassenZeilenbetrag(double preis, double menge, double rabatt, int rappenRundung);
// The rounding a till line's total takes: a weighed line (a quantity from the certified scale) stays at cents
// also where every other amount goes to five cents (RappenRundung 2 gives 1: only the amount to pay is
// rounded to five cents); any other line the country's.
int ZeilenRappenRundung(int rappenRundung, bool gewogen);

// The line total of a position: Preis x Menge x (100 - Rabatt) / 100, for purchase orders Preis x Menge;
// rounded to cents. Kinds without an entry table give 0.
double PositionBetrag(TBelegArt kind, double menge, double preis, double rabatt);

// The current row of a kind's entry table, as its data module sees it; nothing while the table is closed.
struct TPositionZeile {
    double Menge = 0, Preis = 0, Rabatt = 0;
};
using TPositionQuelle = std::function<std::optional<TPositionZeile>()>;
// The data modules register their entry table here when they are created (an empty function removes it).
void SetPositionQuelle(TBelegArt kind, TPositionQuelle quelle);
// The line total of the current row of the kind's entry table; 0 while that table is closed or unknown.
double PositionBetrag(TBelegArt kind);

// The customer's country is of the type "INTERN" (LandTyp 23).
bool IsKundeLandTyp23(int firma, int kunde, const QSqlDatabase& db = MainDb());
