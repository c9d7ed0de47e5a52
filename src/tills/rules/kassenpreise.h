#pragma once

#include "core/data/database.h"
#include "core/rules/prices.h"
#include "core/session.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The till's price lookup (DetermineKassenPreisDaten): the six list prices of the article and the same
// after its quantity break, the customer's price list and discount, and the discount of a special condition
// (Sonderkonditionen: priority 1 the customer and article, 2 the customer and the article's group, 3 the
// customer's group and the article's group; the first priority with a valid row wins, also with a discount
// of 0). A walk-in customer (-1) gets no customer price and no special condition.
//
// The article's values are read from the article master at the moment the line is priced, never from the
// snapshot a button took when its page was filled, so a price changed meanwhile is the price charged.
// TPreisDaten's fields: PreisVermindert are the quantity-break prices, KundenPreis / KundenPreisVermindert
// the list price and break price of the customer's price list, Bezeichnung the price source ("KuRa" or the
// special condition's name). Nothing is rounded.
void DetermineKassenPreisDaten(int kunde, const QString& artikel, double menge, const QDate& datum, TPreisDaten& daten,
                               int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb());

// The customer the lines of a receipt are priced for, from the receipt's customer field: -1 for the walk-in
// customer "0"; otherwise the customer, who must exist in the firm and have a price list of 1 to 6 (a line
// priced for anyone else would cost 0).
struct TKassenKunde {
    int Kunde = -1;
    QString Fehler;  // why the field names no customer the till can price for; empty when it does
};
TKassenKunde KassenKunde(const QString& kundenfeld, int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb());

inline const QString kKundeLeer = QStringLiteral("Kundeneingabe darf nicht leer sein!");
inline const QString kKundeNichtGefunden = QStringLiteral("eingegebener Kunde wurde nicht gefunden");
