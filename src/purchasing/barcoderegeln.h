#pragma once

#include "core/data/database.h"
#include "core/rules/stock.h"

#include <QString>
#include <QStringList>
#include <QList>
#include <optional>

// What became of an assignment.
enum class TZuweisung {
    Zugewiesen,      // the code is stored
    HatBereitsCode,  // the target carries a code already; nothing written, the caller asks and tries again
};

// Gives `barcode` (trimmed) to the article (`groesse` 0) or to its size slot `groesse` 1..30. Right
// brArtikeldaten, the checks ("kein Barcode für Zuweisung!", "Dieser Barcode ist bereits Artikel Nr. n
// zugewiesen!", "… bei den Größen zugewiesen!", "kein Feld zugewiesen!") and the write run in one
// transaction under the lock of the article codes, so two workstations never give one code to two articles.
// A target that already has a code is kept unless `ueberschreiben`. Stamps the user. Refusals throw
// ETestException with the German message.
TZuweisung WeiseBarcodeZu(const QString& artikel, int groesse, const QString& barcode, bool ueberschreiben, const QSqlDatabase& db = MainDb());

// The question for a target that has a code already.
QString BarcodeBereitsFrage(int groesse);

// What a scan found.
struct TScanTreffer {
    QString Artikel;
    int Groesse = 0;  // 0 the article's own code, 1..30 a size slot
};
// The article (its own code wins) or article size of a scanned code; a code with trailing CR/LF or blanks is
// trimmed. Refusals throw ETestException: "Barcode nicht im System!" with its hint, "Artikel n hat keine
// Lagerführung!".
TScanTreffer SucheScan(const QString& barcode, const QSqlDatabase& db = MainDb());
// The four lines shown for a code no article carries.
QString BarcodeNichtImSystemText();

// The stock and prices of one article as the capture shows them.
struct TErfassungsWerte {
    double Lagerbestand = 0.0;
    TGroessenArray Groessen{};
    double Preis1 = 0.0, Preis2 = 0.0, Preis3 = 0.0, Einkaufspreis = 0.0;
    bool operator==(const TErfassungsWerte&) const = default;
};
TErfassungsWerte LeseErfassungsWerte(const QString& artikel, const QSqlDatabase& db = MainDb());

// Saves counted stock and typed prices: right brArtikeldaten ("Sie haben nicht die Berechtigung um
// Artikeldaten zu ändern!"); the row must still hold `vorher` (another workstation's change refuses the
// save); with GroessenLagerSynchron and a size scheme the stock is the sum of the sizes. The stock is not
// overwritten but the difference to `vorher` is booked through BookLagerbestandMitChronologie into store
// `lagerortId`, so a rebuild keeps it and the history has its row. Stamps the user. Returns what is stored.
TErfassungsWerte SpeichereErfassung(const QString& artikel, const TErfassungsWerte& vorher, TErfassungsWerte neu, int lagerortId,
                                    const QSqlDatabase& db = MainDb());

// A scan with "Menge aut. erhöhen": one more of the article (`groesse` 0) or of its size slot, booked at once.
TErfassungsWerte ZaehleScan(const QString& artikel, int groesse, int lagerortId, const QSqlDatabase& db = MainDb());

// A typed price or quantity in German notation; anything else ("1,2,3") is refused with a German message.
double ErfassteZahl(const QString& text, const QString& feld);

// One article of the stock list export with sizes.
struct TLagerlistenArtikel {
    QString Artikel;
    QString Name_AR;
    QString Name_AG;     // the group's name
    QString Sonstiges4;
    double Preis1 = 0.0;
    double Lagerbestand = 0.0;
    bool Groessenschema = false;
    QStringList Bez;      // captions of slots 1..30
    QList<double> Lager;  // quantities of slots 1..30
};
// The fields of the export with sizes, in order: Artikel, Bezeichnung, Bestand, then S1, G1, L1 .. S6, G6, L6.
QStringList LagerlisteFelder();
// A main row per article; a sized article adds a row per block of six slots with a caption (the j-th slot's
// caption and quantity in Gj/Lj) and an empty separator row.
QList<QStringList> LagerlisteMitGroessen(const QList<TLagerlistenArtikel>& artikel);
