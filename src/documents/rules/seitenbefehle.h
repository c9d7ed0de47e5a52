#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QDate>
#include <QString>
#include <optional>

class TErfassungsTabelle;
struct TArtikelDaten;

// The commands of the delivery-note and invoice pages that fill the entry table without the position fields:
// a scanned barcode and the freight line. They work on the page's entry table (the current row), so they run
// without the window.

inline const QString kBarcodeUnbekannt = QStringLiteral("Artikel zu Barcode nicht gefunden!");
inline const QString kFrachtEinstellungFehlt = QStringLiteral(
    "Für die Versand- bzw. Frachtkostenberechnung muß ein Frachtartikel (Artikelnummer)\r"
    "und ein Prozentsatz in der Lasche Zusatzfunktionen hinterlegt sein!");
inline const QString kFrachtartikelFehlt = QStringLiteral("Frachtartikel im Artikelstamm nicht gefunden!");

// What a scanned barcode stands for: the article whose own `EANCode` it is, else the sized article one of
// whose size barcodes (`EANCode1` .. `EANCode30`) it is, with that size.
struct TBarcodeTreffer {
    QString Artikel;
    int Groesse = -17;  // the size slot 1..30 of a size barcode; -17 for the article's own barcode
};
// Nothing when no article carries the trimmed barcode, also for an article numbered "-17".
std::optional<TBarcodeTreffer> SucheArtikelZuBarcode(const QString& barcode, const QSqlDatabase& db = MainDb());

// One piece of the scanned article into the current row of `t` (put into edit unless it is being edited or
// inserted): article, name in the document language, unit, no serial number and no info; a size barcode
// puts the piece into its size. Priced for quantity 1 on `datum` for `preisKunde` (-1: one-time customer)
// as the page's quantity exit prices it, the total the page's line total; the row is posted.
void ErfasseBarcodePosition(TErfassungsTabelle& t, const TBarcodeTreffer& treffer, const TArtikelDaten& artikel,
                            TBelegSprache sprache, int preisKunde, const QDate& datum, int firma = Session().CurrentFirma,
                            const QSqlDatabase& db = MainDb());

// The freight line's price: `prozent` % of `basis`, rounded to cents.
double FrachtPreis(double prozent, double basis);
// Appends the freight line to `t`: the freight article with its German name and unit, quantity 1, price and
// total `prozent` % of the sum of every row of `t` (earlier freight lines included). A row being edited is
// posted first. The price.
double ErfasseFrachtPosition(TErfassungsTabelle& t, const TArtikelDaten& fracht, double prozent);
