#pragma once

#include "core/data/database.h"
#include "documents/rules/belegdruckabfrage.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

// The rows of one purchase order as its report prints them and the supplier order file carries them:
// every position joined with its supplier, the firm, the article and the supplier's country. All four
// joins are inner ones: a position whose article no longer exists does not print, and an order whose
// supplier has no country row has no rows at all.
//
// `PreisU` is the stored purchase price in the supplier's currency (`Laender.Umrechnung`); the supplier's
// country is also the one whose five-cent rounding the amounts follow (selected a second time as
// `Kunden_Land`, where the document print query reads it), and `Lieferanten.MWST` says whether the supplier
// charges VAT (`MWST_Faehig`).
//
// Parameters pfirma, pPeriode, pnummer; over the preview copy `BestellungenVorschau` also psession (the
// program run). Ordered by Position_X.
QString BestellDruckSql(bool vorschau);

// The delivery address of an order, as the report's delivery box and the order file's "LA-" lines show it:
// - `Lieferadresse` "0", the own firm: an empty first line, the firm's name, street, postcode, town, country,
//   telephone and e-mail, neither mobile nor fax;
// - a customer number of the order's firm: that customer's name, additional name, street, postcode, town,
//   country name, private telephone, mobile, fax and first e-mail address;
// - a customer that does not exist: "Nicht vorhanden!" as the first line, the rest empty.
// `Kundennummer` is what the report may print beside "Kunde Nr.": our customer number with the supplier
// (`EigeneKundennummer`); the preview prints the delivery customer's `Sonstiges5` instead, and "0" for the
// own address.
struct TBestellLieferadresse {
    QString Kundennummer = QStringLiteral("-1");
    QString Kundename1, Kundename2, Kundenstrasse, Kunde_PLZ, Kunde_Ort, Kunde_Land;
    QString Kundentelefon, Kundenfax, Kundenmobil, Kundenemail;
};
// `feld` reads a field of the order's row of BestellDruckSql.
using TZeilenFeld = std::function<QVariant(const QString& feld)>;
TBestellLieferadresse BestellLieferadresse(const TZeilenFeld& feld, bool vorschau, const QSqlDatabase& db = MainDb());
// The names of the calculated fields of the delivery address, in the order of the structure.
const QStringList& LieferadressFelder();
QString LieferadressFeld(const TBestellLieferadresse& adresse, const QString& feld);

// The report query `qry_bestellung` of the purchase-order module and its preview twin: BestellDruckSql with
// the calculated fields of every document print (`Betrag`, `Betrag_A` .. `_D`, `MWST_A` .. `_D` at the order
// date) and those of the delivery address. A position's amount is its price in the supplier's currency
// times its quantity in cents (five cents with the country's rounding 2), made net at its class's rate for
// gross prices and a supplier who charges no VAT.
class TBestellDruckAbfrage : public TBelegDruckAbfrage {
    Q_OBJECT
public:
    TBestellDruckAbfrage(const QString& name, bool vorschau, QObject* parent = nullptr);

    bool Vorschau() const { return m_vorschau; }
    // The delivery address of the current row's order, read once per order and opening.
    const TBestellLieferadresse& Lieferadresse() const;

protected:
    void Geoeffnet() override;

private:
    bool m_vorschau;
    mutable QHash<QString, TBestellLieferadresse> m_adressen;
};
