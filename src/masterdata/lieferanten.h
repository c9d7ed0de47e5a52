#pragma once

#include "core/data/database.h"
#include "core/data/query.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class TDataSet;

// The suppliers (Lieferanten) with the payment kinds (Zahlungsarten) and shipping kinds (Versandarten) they
// and the purchase orders refer to, all kept for every firm; the purchase orders of a supplier; the articles
// that name a supplier.

inline const QString kMeldungKeinRechtLieferant = QStringLiteral("Sie haben nicht die Berechtigung um Lieferantendaten zu ändern!");
inline const QString kMeldungKeinRechtVersandart = QStringLiteral("Sie haben nicht die Berechtigung um Versandarten zu ändern!");
inline const QString kMeldungKeinRechtZahlungsart = QStringLiteral("Sie haben nicht die Berechtigung um Zahlungsarten zu ändern!");
inline const QString kFrageLieferantLoeschen = QStringLiteral("Lieferant wirklich löschen ?");
inline const QString kFrageZahlungsartLoeschen = QStringLiteral("Zahlungsart wirklich löschen ?");
inline const QString kFrageVersandartLoeschen = QStringLiteral("Versandart wirklich löschen ?");

// ---- Suppliers ----

// A new supplier: number 0 (the form draws MAX + 1 with its automatic numbering), empty texts, the given
// country, no payment or shipping kind (-1), VAT charged.
void LieferantNeuerDatensatz(TDataSet& row, const QVariant& land);
// The highest supplier number plus 1 ("select MAX(Lieferant) as Letzter_Lieferant from Lieferanten"), 1 for
// an empty table.
int NaechsterLieferant(const QSqlDatabase& db = MainDb());
// Leaving the name: while inserting, or while the search term is blank, the search term becomes the first
// 20 characters of the name.
void LieferantNameVerlassen(TDataSet& row);
// tbl_lieferantenBeforePost: the right, then the user stamp (its failure ignored).
void LieferantVorDemSpeichern(TDataSet& row, bool recht, const QString& benutzer, const QDateTime& jetzt);
// Why the supplier cannot be deleted: articles that name it as supplier 1 or 2, purchase orders to it;
// empty when nothing does.
QString LieferantVerwendung(int lieferant, const QSqlDatabase& db = MainDb());
// Before a delete (the form has asked): the right, the references, each with its message and a silent
// abort; then "Lieferant: <number> wurde gelöscht".
void LieferantVorDemLoeschen(TDataSet& row, bool recht, const QSqlDatabase& db = MainDb());
// The search of the supplier list: search terms starting with the trimmed text, the text taken literally;
// empty for all suppliers.
QString LieferantenSuchFilter(const QString& text, QVariantMap& params, const QSqlDatabase& db = MainDb());

// ---- Payment and shipping kinds ----

// `tabelle` is "Zahlungsarten" or "Versandarten", its number column "Zahlungsart" or "Versandart".
// The next number: MAX + 1, 1 for an empty table.
int NaechsteArtNummer(const QString& tabelle, const QString& spalte, const QSqlDatabase& db = MainDb());
// A new row: number 0 and no description until the number is drawn.
void ArtNeuerDatensatz(TDataSet& row, const QString& spalte);
// Before the save: the right with the kind's own message.
void ArtVorDemSpeichern(bool recht, const QString& meldung);
// Before the delete: the right, then "Zahlungsart: <number> wurde gelöscht" / "Versandart: ...".
void ArtVorDemLoeschen(TDataSet& row, const QString& spalte, bool recht, const QString& meldung);
// The pick lists of a supplier's kinds, with the pseudo row -1 "keine Zahlungsart" / "keine Versandart"
// first (also when the table is empty).
QString ZahlungsartenAuswahlSql();
QString VersandartenAuswahlSql();

// ---- Purchase orders of a supplier ----

// qry_bestellungen_uebersicht: one line per purchase order of the firm (:pfirma) to the supplier
// (:plieferant), newest period and number first, with the supplier's name and KANU, the order's name
// followed by the supplier's, joined in the dialect's way.
QString BestellungenUebersichtSql(TSqlDialect dialekt);
// A purchase order taken into stock (status 50 and above).
bool BestellungEingelagert(int status);

// ---- Articles of a supplier ----

// The condition of the articles that name the supplier in either slot, groups 0 to 32767, with its values.
QString ArtikelVonLieferantFilter(int lieferant, QVariantMap& params);
// The supplier's purchase price of an article: slot 1's price when slot 1 names the supplier, slot 2's
// when slot 2 does (slot 2 wins when both do); 0 when neither does.
double LieferantenPreis(int lieferant, int lieferant1, double preis1, int lieferant2, double preis2);
