#pragma once

#include "core/data/database.h"
#include "core/rules/kassenartikel.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The barcode field of the retail till, apart from the form: what a scanned or typed code stands for. A code is
// compared as text with the stored columns; no check digit is computed and any length is taken.

// The code that stores the receipt as a cash sale.
inline const QString kBargeldBarcode = QStringLiteral("6657000479861");

inline const QString kBarcodeUnbekannt =
    QStringLiteral("Artikel zu Barcode konnte nicht gefunden werden!\r\rSollte Barcode einem Artikel/Größe zugeordnet werden?");
inline const QString kBarcodeArtikelFehlt =
    QStringLiteral("Artikel konnte nicht gefunden werden!\r\rÜberprüfen Sie den eingegebenen Artikel.");
inline const QString kBarcodePreisFehler = QStringLiteral("Preis aus Barcode auslesen fehlgeschalgen!");
inline const QString kBarcodeGroesseFehlt =
    QStringLiteral("Sie müssen eine Größe auswählen!\r\rBarcode nochmals einlesen oder Artikelnummer eingeben und Returntaste");
inline const QString kBarcodeLeererArtikel = QStringLiteral("Bitte geben Sie einen Artikel/Barcode ein!");

// The three price-barcode prefixes of the settings (ed_prefixbarcode1 .. 3; empty = not used).
struct TBarcodePraefixe {
    QString P1, P2, P3;
};

// The number of the first non-empty prefix (1, 2, 3 in that order, compared trimmed) the code begins with,
// for a code longer than 6 characters; -1 otherwise.
int MatchBarcodePrefix(const QString& code, const TBarcodePraefixe& praefixe);

// What a code found. `Unbekannt`: no article carries it (the till beeps and offers to assign it); `Meldung`:
// it cannot be sold and says why. Otherwise the article with its data, the size of a size barcode (-17 none)
// and the price of a price barcode.
struct TBarcodeTreffer {
    bool Unbekannt = false;
    QString Meldung;
    QString Artikel;
    TArtikelDatenX Daten;
    int Groesse = -17;
    std::optional<double> Barcodepreis;
};

// Looks the trimmed code up: in barcode mode as a price barcode, an EAN or a size barcode; in article-number
// mode as the article number.
TBarcodeTreffer SucheBarcode(const QString& code, bool barcodeModus, const TBarcodePraefixe& praefixe,
                             const QSqlDatabase& db = MainDb());
