#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QDateTime>
#include <QString>

// The price of a position keyed in the document editor, as the quantity exit of a page sets it.
//
// A price or discount the user typed (or chose from the unit-price list) is marked in the row's `Info` as
// the till marks it: "PM" for the price, "RM" for the discount. Pricing leaves values alone that `bisher`
// marks; the editor's quantity exits pass no marks, so a new quantity prices the row anew and a typed price
// gives way to the price of the quantity. A new article in the row drops the marks.

inline const QString kPreisVonHand = QStringLiteral("PM");
inline const QString kRabattVonHand = QStringLiteral("RM");

struct TArtikelDaten;

// The article's name in the document language: Name_AR (0 and any other value), Name_AR_e, _f, _s, _n.
QString ArtikelNameInSprache(const TArtikelDaten& artikel, TBelegSprache sprache);

// `info` with the mark added once.
QString MitMarke(const QString& info, const QString& marke);
// `info` without the marks "PM" and "RM".
QString OhneMarken(const QString& info);

// The values of a position that pricing sets.
struct TPositionsPreis {
    double Preis = 0;
    double Rabatt = 0;
    double Einkaufspreis = 0;
    QString Info;  // the source of the discount ("KuRa" or a special condition's name), then the marks
};

// Which customer's prices a page uses: none (-1) for a one-time customer; else the invoice recipient when
// the statistics go to the recipient (StatistikAufRechnungsempfaenger), else the customer. A number that is
// not a whole number counts as none.
int PreisKunde(bool einmalkunde, const QString& kunde, const QString& rechnungsempfaenger, bool aufEmpfaenger);

// Prices `menge` of `artikel` on `datum` for `kunde` (-1: one-time customer, who gets the first price level
// after the quantity break and only discounts of special conditions for no customer). `bisher` are the
// row's values: marked ones are kept. A discountable article takes the discount of the price lookup and
// names its source in `Info`; another keeps its discount. The purchase price is the article's.
TPositionsPreis PreisePosition(const QString& artikel, double menge, const QDateTime& datum, int kunde,
                               const TPositionsPreis& bisher, int firma = Session().CurrentFirma,
                               const QSqlDatabase& db = MainDb());
