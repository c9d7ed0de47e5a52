#pragma once

#include "core/data/database.h"
#include "core/rules/stock.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// Stock that an import or the article distribution brings into the database is booked as goods receipt books
// it, never written over the article's figure: through the stock routine, into the chosen store with stores
// active (the article's store rows made first), and with the stock history on a history row. So the next
// rebuild of the totals from the store rows keeps it, and the history says where it came from.

// Where the stock of a run goes and how its history rows read.
struct TImportBestand {
    int Lagerort = -1;  // the store with stores active; -1: the article's own figure only
    QString Anmerkung;  // the history row's note: "Artikelimport", "Artikelverteilung" ...
    QString Benutzer;
    int Firma = 0;
    QDateTime Jetzt;
};

// The notes of the history rows.
inline const QString kAnmerkungEinfachimport = QStringLiteral("Artikelimport CSV");
inline const QString kAnmerkungImportassistent = QStringLiteral("Artikelimport");
inline const QString kAnmerkungArtikelverteilung = QStringLiteral("Artikelverteilung");

// Books `zugang` (negative: stock that goes) and the size quantities `groessen` onto the existing article,
// inside the caller's transaction. An article that keeps no stock has no store rows and no history: its own
// figures take the change as it is.
void BucheImportBestand(const QString& artikel, double zugang, const TGroessenArray& groessen, const TImportBestand& bestand,
                        const QSqlDatabase& db = MainDb());

// True when booking `zugang` into an article just inserted would do nothing but set its figure: no stores
// and no history in use, stock that comes in (nothing to cut), no sizes, no collective articles to move. The
// wizard then writes the figure with the new row, which spares a file of 100,000 lines a read and an update
// per line; every other case goes through BucheImportBestand.
bool ImportBestandMitNeuerZeile(double zugang, const TGroessenArray& groessen, bool sammelartikel);

class QComboBox;
// The store choice of the import and distribution forms: the stores by number (the first proposed), shown
// only with stores active; -1 without stores.
void LagerortWahlFuellen(QComboBox* wahl, const QSqlDatabase& db = MainDb());
int GewaehlterLagerort(const QComboBox* wahl);
