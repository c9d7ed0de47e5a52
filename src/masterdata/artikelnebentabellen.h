#pragma once

#include "core/data/database.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class TDataSet;

// The small tables the articles refer to, edited on pages of the article master: article groups
// (Artikelgruppen), bills of materials (Stuecklisten) and size schemes (Groessenschemas).

inline const QString kMeldungKeinRechtStueckliste =
    QStringLiteral("Sie haben nicht die Berechtigung um Stücklistendaten zu ändern!");
inline const QString kMeldungLetzteArtikelgruppe = QStringLiteral("mindestens eine Artikelgruppe muß verbleiben !");
inline const QString kFrageArtikelgruppeLoeschen = QStringLiteral("Artikelgruppe wirklich löschen ?");
inline const QString kFrageStuecklisteLoeschen = QStringLiteral("Artikel aus Stückliste löschen ?");
inline const QString kFrageSchemaLoeschen = QStringLiteral("Schema wirklich löschen ?");

// ---- Article groups ----

// mt_artikelgruppen: the groups by number after the pseudo group -17 "Alle Gruppen".
QString ArtikelgruppenAuswahlSql();
// The highest group number plus 1 ("select MAX(Artikelgruppe) as Letzte_Artikelgruppe from Artikelgruppen");
// 1 for an empty table. Gaps are not filled.
int NaechsteArtikelgruppe(const QSqlDatabase& db = MainDb());
// A new group row: not a till group, order -1, not distributed; the number when given (> 0).
void ArtikelgruppeNeuerDatensatz(TDataSet& row, int nummer);
// tbl_artikelgruppenBeforePost: the right (message, silent abort), then Exportiert 0.
void ArtikelgruppeVorDemSpeichern(TDataSet& row, bool recht);
// Whether the current group may be deleted, checked before the question: the right, not the last group,
// no article still in it. Shows the reason and answers false.
bool ArtikelgruppeLoeschbar(const TDataSet& row, bool recht, const QSqlDatabase& db = MainDb());
// tbl_artikelgruppenBeforeDelete: "Artikelgruppe: <number> wurde gelöscht".
void ArtikelgruppeVorDemLoeschen(TDataSet& row);

// ---- Bills of materials ----

// The components of one main article.
QString StuecklistenSql();  // parameter :partikel
// The component's name for the grid (tbl_stuecklistenCalcFields): Name_AR, empty for an unknown number.
QString SubArtikelName(const QString& subartikel, const QSqlDatabase& db = MainDb());
void StuecklisteNeuerDatensatz(TDataSet& row, const QString& hauptartikel, const QDateTime& jetzt);
// tbl_stuecklistenBeforePost: the right (its own message), then the user stamp.
void StuecklisteVorDemSpeichern(TDataSet& row, bool recht, const QString& benutzer, const QDateTime& jetzt);
// Before deleting a component: the right, then "Stuecklistenartikel: <component> wurde gelöscht".
void StuecklisteVorDemLoeschen(TDataSet& row, bool recht);

// ---- Size schemes ----

// qry_schemas: every scheme and the pseudo scheme -1 "kein Schema" with empty slot names, by number.
QString SchemaListeSql();
// tbl_groessenschemasBeforePost: the right, then the user stamp.
void GroessenschemaVorDemSpeichern(TDataSet& row, bool recht, const QString& benutzer, const QDateTime& jetzt);
// Before deleting a scheme: the right, then "Schema: <name> wurde gelöscht".
void GroessenschemaVorDemLoeschen(TDataSet& row, bool recht);
