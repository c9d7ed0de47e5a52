#pragma once

#include "core/data/database.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TDataSet;

// The small tables the customers refer to, edited on pages of the customer master: customer groups
// (Kundengruppen) and countries (Laender), both kept for all firms, and the special conditions
// (Sonderkonditionen) of a firm, the discounts the price routine grants by customer and article.

inline const QString kMeldungLetzteKundengruppe = QStringLiteral("mindestens eine Kundengruppe muß verbleiben !");
inline const QString kFrageKundengruppeLoeschen = QStringLiteral("Kundengruppe wirklich löschen ?");
inline const QString kMeldungLetztesLand = QStringLiteral("mindestens ein Land muß verbleiben !");
inline const QString kFrageLandLoeschen = QStringLiteral("Land wirklich löschen ?");
inline const QString kFrageSonderkonditionLoeschen = QStringLiteral("Sonderkondition wirklich löschen ?");
inline const QString kMeldungSokoZeitraum =
    QStringLiteral("Die Sonderkondition beginnt nach ihrem Ende!\r\rDas Datum \"gültig von\" darf nicht nach dem Datum "
                   "\"bis\" liegen.");

// ---- Customer groups ----

// The highest group number plus 1 ("select MAX(Kundengruppe) as Letzte_Kundengruppe from Kundengruppen");
// 1 for an empty table.
int NaechsteKundengruppe(const QSqlDatabase& db = MainDb());
// tbl_kundengruppenBeforePost: the right (message, silent abort); nothing else is checked.
void KundengruppeVorDemSpeichern(TDataSet& row, bool recht);
// Whether the current group may be deleted, checked before the question: the right, not the last group,
// no customer of any firm and no special condition of level 3 still in it. Shows the reason and answers
// false.
bool KundengruppeLoeschbar(const TDataSet& row, bool recht, const QSqlDatabase& db = MainDb());
// Before the delete: "Kundengruppe: <number> wurde gelöscht".
void KundengruppeVorDemLoeschen(TDataSet& row);
// Deletes the current group (after the question) in one write transaction on `db`: with the group table and
// the tables that refer to groups locked, the checks of KundengruppeLoeschbar run again, so that another
// workstation's delete or new customer since the first check is seen; then the log line and the delete.
// Returns why the group stays (the transaction is rolled back), empty when it was deleted. Shows nothing.
QString LoescheKundengruppe(TDataSet& row, bool recht, const QSqlDatabase& db = MainDb());

// ---- Countries ----

// The country types by stored value: 0 "INLAND", 1 "AUSLAND", 2 "AUSLAND EU", 23 "INTERN" (internal
// customers; the value 23, not 3).
QList<QPair<int, QString>> LandTypen();
// The choices of RappenRundung by stored value 0, 1, 2.
QStringList RappenRundungTexte();
// A new country: rate 1, no rounding, type 0 ("INLAND"); the number is typed by the user.
void LandNeuerDatensatz(TDataSet& row);
// tbl_laenderBeforePost: the right.
void LandVorDemSpeichern(TDataSet& row, bool recht);
// The right, not the last country, no customer (of any firm), supplier or employee in it; shows the reason.
bool LandLoeschbar(const TDataSet& row, bool recht, const QSqlDatabase& db = MainDb());
// Before the delete: "Land: <number> wurde gelöscht".
void LandVorDemLoeschen(TDataSet& row);
// Deletes the current country as LoescheKundengruppe deletes a group, with the checks of LandLoeschbar.
QString LoescheLand(TDataSet& row, bool recht, const QSqlDatabase& db = MainDb());

// ---- Special conditions ----

// The levels (Prioritaet) and what each keys on: 1 customer and article, 2 customer and article group,
// 3 customer group and article group.
QStringList SokoStufenTexte();
// "SK1", "SK2", "SK3" by level; empty for any other value.
QString SokoBezeichnung(int prioritaet);
// Whether a field of the row (Kunde, Kundenname, Artikel, Artikelname, Kundengruppe, Artikelgruppe) belongs
// to its level; fields of other levels keep their values but are not shown and not used for prices.
bool SokoFeldGehoertZurStufe(int prioritaet, const QString& feld);

// The conditions of a firm (parameter :pfirma); the form sorts them.
QString SonderkonditionenSql();
// A new condition of level 1: no customer, article or groups, 0 %, price level 1, valid from today for
// 36500 days.
void SonderkonditionNeuerDatensatz(TDataSet& row, int firma, const QDateTime& jetzt);

struct TSokoSpeichern {
    bool Recht = false;  // brKundendaten
    QString Benutzer;
    QDateTime Jetzt;
};
TSokoSpeichern SokoSpeichernAusSession();

// tbl_sonderkonditionenBeforePost: the right; an empty end becomes today + 36500 days; a start after the
// end is refused (the price routine would never find the condition); Bezeichnung by level; the stamp.
void SonderkonditionVorDemSpeichern(TDataSet& row, const TSokoSpeichern& s);
// Before a delete (the form has asked): the right, then
// "Sonderkondition: <Firma>/<Prioritaet>/<Kundengruppe>/<Artikelgruppe>/<Kunde>/<Artikel> wurde gelöscht".
void SonderkonditionVorDemLoeschen(TDataSet& row, bool recht);
