/*
 * Turns a scanned or typed code into an article, optionally with a size or price. In barcode mode
 * the EAN lookup comes first, on a rebuilt code for price barcodes, and the size barcodes are
 * tried only when it finds nothing; article-number mode goes straight to the final query. Both
 * paths end in that query, which fills the article data. Failures come back in the result, as a
 * message or as `Unbekannt`.
 */
#include "tills/rules/kassenbarcode.h"

#include "core/data/query.h"
#include "core/rules/lookups.h"

int MatchBarcodePrefix(const QString& code, const TBarcodePraefixe& praefixe) {
    if (code.length() <= 6)
        return -1;
    const QString liste[] = {praefixe.P1.trimmed(), praefixe.P2.trimmed(), praefixe.P3.trimmed()};
    for (int i = 0; i < 3; ++i)
        if (!liste[i].isEmpty() && code.startsWith(liste[i]))
            return i + 1;
    return -1;
}

TBarcodeTreffer SucheBarcode(const QString& eingabe, bool barcodeModus, const TBarcodePraefixe& praefixe, const QSqlDatabase& db) {
    TBarcodeTreffer t;
    const QString code = eingabe.trimmed();
    if (barcodeModus) {
        const int praefix = MatchBarcodePrefix(code, praefixe);
        std::optional<QString> artikel;
        if (praefix != -1 && code.length() > 12) {
            // Prefix and article in characters 1 to 7, the price in cents in 8 to 12; the check digit is not read.
            const QString ziffern = code.mid(7, 5);
            bool ok = false;
            const int wert = ziffern.toInt(&ok);
            if (!ok) {
                t.Meldung = kBarcodePreisFehler + QStringLiteral("\"%1\" ist kein gültiger ganzzahliger Wert.").arg(ziffern);
                return t;
            }
            t.Barcodepreis = (praefix == 3 ? -wert : wert) / 100.0;
            // The article is stored with zeros in place of price and check digit. "2112345012505"
            // gives the digits "01250", so 12.50 (or -12.50 under the third prefix), and the
            // lookup uses "2112345000000".
            artikel = FindArtikelByEan(QString(code.left(7) + QStringLiteral("0000000000000")).left(13), db);
        } else {
            artikel = FindArtikelByEan(code, db);
        }
        if (!artikel) {
            // A size barcode is looked up with the code as read, a price barcode's too.
            TArtikelPlusGroesse g;
            ReadArtikelByGroessenEan(code, g, db);
            if (g.Groesse != -17) {
                artikel = g.Artikel;
                t.Groesse = g.Groesse;
            }
        }
        if (!artikel) {
            t.Unbekannt = true;
            // A price may already have been read above, and an unknown code must not carry one.
            t.Barcodepreis.reset();
            return t;
        }
        if (artikel->trimmed().isEmpty()) {
            t.Meldung = kBarcodeLeererArtikel;
            return t;
        }
        t.Artikel = *artikel;
    } else {
        t.Artikel = code;
    }
    TQuery q(db, QStringLiteral("select * from Artikelstamm where Artikel = :partikel"));
    q.Param(QStringLiteral("partikel"), t.Artikel).Open();
    if (q.Eof()) {
        t.Meldung = kBarcodeArtikelFehlt;
        return t;
    }
    FillArtikelDatenX(t.Daten, q);
    return t;
}
