#pragma once

#include "core/data/database.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

class TDataSet;

// The rules of the serial numbers (table Seriennummern: one row per serial number of an article, with a
// date and the user stamp). A serial number exists once per article.

inline const QString kFrageSeriennummerLoeschen = QStringLiteral("Seriennummer wirklich löschen ?");
inline const QString kMeldungNichtSortierbar = QStringLiteral("nach der Artikelbezeichnung kann nicht sortiert werden!");

// The three search texts of the form: rows whose article number, serial number or article name contains
// the text anywhere, letter case ignored, each text taken literally. Empty texts do not filter. Returns the
// statement of tbl_seriennummer with its values in `params`.
QString SeriennummernSql(const QString& artikel, const QString& seriennummer, const QString& bezeichnung,
                         QVariantMap& params);

// tbl_seriennummerNewRecord: an empty article and serial number, the date now.
void SeriennummerNeuerDatensatz(TDataSet& row, const QDateTime& jetzt);
// tbl_seriennummerBeforePost: without the right the message and a silent abort (EAbort); a new or changed
// article that is not in the article master and a serial number the article has already (another row) are
// refused with a message the same way (SeriennummerDoppeltMeldung); then the user stamp.
void SeriennummerVorDemSpeichern(TDataSet& row, bool recht, const QString& benutzer, const QDateTime& jetzt);
// "Die Seriennummer <nr> ist für den Artikel <artikel> schon erfasst!"
QString SeriennummerDoppeltMeldung(const QString& artikel, const QString& nummer);
// Posts the pending row of tbl_seriennummer. The unique key of article and serial number has the last
// word: when another workstation stored the same number for the article since the check, the save is
// refused with ETestException (SeriennummerDoppeltMeldung) and the row stays in its edit state.
void SpeichereSeriennummer(TDataSet& tabelle);
// tbl_seriennummerBeforeDelete: the right (as above), then the log line "Seriennummer: <nr> wurde gelöscht".
void SeriennummerVorDemLoeschen(TDataSet& row, bool recht);

// Closing the form: HatSeriennummern becomes 1 for every article with a serial number and 0 for every
// other article, in one transaction.
void AktualisiereHatSeriennummern(const QSqlDatabase& db = MainDb());
