#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

class TDataSet;

// The receipt's customer and the commands on the keyed lines of the retail till, without a window: the
// check of the customer field, the lines that belong to a line, the repricing for a new customer and the
// defaults of an article the till creates itself.

inline const QString kKundeUngueltig =
        QStringLiteral("Keine gültige Kundeneingabe oder\rkein Kunde unter diesem Suchbegriff");

// What leaving the customer field makes of its text.
struct TKundenfeld {
    bool Unveraendert = false;  // forced entry and an empty field: it stays empty
    QString Kunde;              // the field's text
    QString Name;               // ed_kunde_bv_name
    QString Meldung;            // shown to the user; empty: none
    bool Gefunden = false;      // a customer of the firm: kept for the next receipt when asked
};

// Empty text: "0" (or, with forced entry, left empty); a search word through the customer match-code
// (one hit its number, several the pick list); anything that names no customer of the firm is refused
// and becomes the walk-in customer "0", so no receipt is priced for a customer who does not exist.
TKundenfeld PruefeKundenfeld(const QString& text, bool erzwingen, int firma = Session().CurrentFirma,
                             const QSqlDatabase& db = MainDb());

// The rows (0-based, of the scratch table's order) that came onto the receipt with row `zeile`: the
// components of its bill of materials that follow it, or the deposit line right after it.
QList<int> MitgekommeneZeilen(TDataSet& bon, int zeile, const QSqlDatabase& db = MainDb());

// Deletes the current row together with its deposit and bill-of-materials rows; the cursor stands on the
// row that followed (or the last). Answers the article of the deleted row, empty when nothing was deleted.
QString LoescheBonZeile(TDataSet& bon, const QSqlDatabase& db = MainDb());

// Prices the keyed rows anew for the customer of `kundenfeld` ("0": the walk-in customer at list price
// `preisstufe`). Rows whose price, discount or quantity was set by hand, by a price barcode or by the scale
// ("PM", "PB", "RM", "PW") keep their values, deposit rows keep their list price, and a component with a share of its
// bill of materials' price follows the new price of its parent. The cursor stays where it was.
void BonNeuBepreisen(TDataSet& bon, const QString& kundenfeld, int preisstufe, int rappenRundung, const QDate& heute,
                     int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb());

// The defaults of an article row the till creates itself (tbl_artikelnNewRecord), as column values; every
// other column keeps the database default.
QVariantMap KassenArtikelNeuWerte(int artikelgruppe, bool kleinunternehmer, const QDateTime& jetzt);
// Creates an article the till needs itself (a special receipt's, a card surcharge's) with these defaults, in
// the first article group; every other column is given by the caller in `werte` (Artikel, Name_AR, ...).
void InsertKassenArtikel(QVariantMap werte, bool kleinunternehmer, const QDateTime& jetzt, const QSqlDatabase& db);
