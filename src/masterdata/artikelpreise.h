#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>

class TDataSet;
struct TMwstSaetze;

// The price rules of the article master: the ten price calculation schemes, the calculation of the six
// price levels from the purchase price, and the conversion of the stored prices when the installation
// switches between net and gross prices.

inline const QString kFragePreiseKalkulieren = QStringLiteral("Preise wirklich kalkulieren?");
inline const QString kHinweisPreisart = QStringLiteral(
    "Hinweis:\rDiese Einstellung gilt für alle Artikel!\r\rACHTUNG:Bei Kassennutzung nur Bruttopreise verwenden!");

constexpr int kKalkulationsschemas = 10;

// One price calculation scheme: its name and, per price level 1..6, the percentage of the purchase price.
struct TKalkulationsschema {
    QString Name;
    std::array<double, 6> Prozent{};
};
using TKalkulationsschemas = std::array<TKalkulationsschema, kKalkulationsschemas>;

// The schemes of the installation (table Preiskalkulationen, one row per scheme 1..10). A scheme without a
// row has the name "Preiskalk. <n>" and 0 %. `gespeichert` (optional) tells whether any row exists.
TKalkulationsschemas LeseKalkulationsschemas(const QSqlDatabase& db = MainDb(), bool* gespeichert = nullptr);
// Writes all ten schemes in one transaction, stamped with the user; rows that are missing are added.
void SpeichereKalkulationsschemas(const TKalkulationsschemas& schemas, const QString& benutzer, const QDateTime& jetzt,
                                  const QSqlDatabase& db = MainDb());

// The entry of a scheme in the article's scheme list: the trimmed name, or "LEER" when it is blank.
QString KalkulationsschemaText(const QString& name);

// The price levels of scheme `schema` (1..10) on the purchase price: RoundToCents(percentage x price / 100)
// for each level, independently. False (prices untouched) for any other scheme number.
bool KalkuliertePreise(const TKalkulationsschemas& schemas, int schema, double einkaufspreis, std::array<double, 6>& preise);
// btn_kalkulierenClick on the article row in edit state: Preis1 .. Preis6 from the row's scheme
// (Preiskalkulation) and Einkaufspreis. False when the scheme number is outside 1..10.
bool ArtikelPreiseKalkulieren(TDataSet& row, const TKalkulationsschemas& schemas);

// Net/gross switch of the installation: converts Preis1 .. Preis6 of every article by the rate of its VAT
// class (the firm's rates valid on the day): net to gross multiplies by (100 + rate) / 100, gross to net
// divides, each rounded to cents. Articles without a class 1..4 keep their prices. One transaction; the log
// line "Artikelpreise umgerechnet: Netto>Brutto" (or the other way). Returns the number of articles
// changed.
int ArtikelPreiseUmrechnen(bool zuBrutto, const TMwstSaetze& saetze, const QString& benutzer, const QDateTime& jetzt,
                           const QSqlDatabase& db = MainDb());
