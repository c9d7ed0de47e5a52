#pragma once

#include "core/data/database.h"
#include "core/rules/stock.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// A store as the store page edits it.
struct TLagerort {
    int LagerortID = 0;
    QString Name_LG;
};

// Saves a store (new when `alteId` is empty): needs brArtikeldaten ("Sie haben nicht die Berechtigung um
// Lagerdaten zu ändern!"), stamps the user, and gives a new store its zero rows (CleanupLagerstamm).
void SpeichereLagerort(const std::optional<int>& alteId, const TLagerort& lagerort, const QSqlDatabase& db = MainDb());

// The number "neues Lager" proposes: one after the highest store number, 0 for the first store.
int FreieLagerortNummer(const QSqlDatabase& db = MainDb());

// Whether the store `lagerortId` exists (a booking into a store names one of the stores kept).
bool LagerortVorhanden(int lagerortId, const QSqlDatabase& db = MainDb());

// Deletes a store: needs brArtikeldaten; a store still holding stock is refused with a message naming it;
// otherwise the store and its Lagerstamm rows go in one transaction, logged as "Lagerort: <Name_LG> wurde
// gelöscht".
void LoescheLagerort(int lagerortId, const QSqlDatabase& db = MainDb());

// One row of the store grid: the stock of one article at one store.
struct TLagerstammWerte {
    double Lagerbestand = 0.0;
    double Mindestbestand = 0.0;
    TGroessenArray Groessen{};
    bool operator==(const TLagerstammWerte&) const = default;
};

// Writes a row of the store grid as typed, naming the values it showed (`vorher`); another workstation's
// booking since then refuses the save. With GroessenLagerSynchron and a sized article the store stock
// becomes the sum of the sizes. The article's total and size slots move by the same change, so they stay the
// sums of the store rows. Returns what was written.
TLagerstammWerte SpeichereLagerstamm(int lagerortId, const QString& artikel, const TLagerstammWerte& vorher, TLagerstammWerte neu,
                                     const QSqlDatabase& db = MainDb());

// The articles among `artikel` short at any store (Mindestbestand <> 0 and Lagerbestand below it), in one
// query for a whole window of the article grid.
// Its statement for `anzahl` articles (:pa0, :pa1 …), read through the index of Lagerstamm.Artikel.
QString UnterschreitungSql(int anzahl);
QSet<QString> ArtikelMitUnterschreitung(const QStringList& artikel, const QSqlDatabase& db = MainDb());

// The store grid's colour: a minimum above 0 that the stock does not reach.
bool LagerzeileUnterschritten(double mindestbestand, double lagerbestand);

// "Lagerbestand synchronisieren": the article totals anew from the store rows, with stores active.
void LagerbestandSynchronisieren(const QSqlDatabase& db = MainDb());

// The article filter panel of the stock forms: stock-kept articles, of one group unless `gruppe` is -17
// ("Alle Gruppen"), whose number or else name starts with the typed text (bound, its wildcards literal).
// The values go into `params`.
inline constexpr int kAlleLagerGruppen = -17;
QString LagerArtikelFilter(int gruppe, const QString& nummer, const QString& name, QVariantMap& params);
