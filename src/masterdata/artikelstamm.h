#pragma once

#include "core/data/database.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class TDataSet;

// The rules of an article row of Artikelstamm: the defaults of a new row, the fields filled when the user
// leaves a field, the checks and derived values of every save with its line in the activity log, and
// deleting. They work on the data set row of the article master (one row of Artikelstamm) and need no
// window; the form calls them from its data set's handlers.

inline const QString kMeldungKeinRechtArtikel =
    QStringLiteral("Sie haben nicht die Berechtigung um Artikeldaten zu ändern!");
inline const QString kFrageArtikelLoeschen = QStringLiteral("Artikel wirklich löschen ?");

// The seven digits in front of automatic EAN-13 codes: country code and firm code of the label form's
// boxes cb_1 .. cb_7, read from that form's stored settings (section "Tfrm_ArtikelEtiketten", keys
// "cb_1.currentText" .. "cb_7.currentText"); a box without a stored digit counts with its default
// 4, 3, 0, 0, 0, 0, 0. Codes in a shop's own range start with 20 to 29.
QString EanPraefix();
// The prefix, the five digits of NextFreeEanNummer and the check digit. Throws ETestException when the
// prefix is not seven digits or no number is left.
QString AutomatischerEanCode(const QString& praefix);

// The automatic code of an article row that has none (the label prints): the browsing row gets
// AutomatischerEanCode(praefix) and is saved through its data set's rules (right, stamp, log). False, with
// the row as it was, when it has a code already, is not browsing a row, or the save was refused.
bool ArtikelEanErgaenzen(TDataSet& row, const QString& praefix);

// What a new article row takes from the form and the session.
struct TArtikelVorgaben {
    QVariant Artikelgruppe;  // the group of the group table's current row; null when there is none
    bool Kleinunternehmer = false;
    QString ErloesKontoInland = QStringLiteral("0");
    QString ErloesKontoAusland = QStringLiteral("0");
    QString ErloesKontoEU = QStringLiteral("0");
    bool AutoEan13 = false;
    QString EanPraefix = QStringLiteral("4300000");
    QDateTime Jetzt;
};

// tbl_artikelnNewRecord: every column's new-row value; with AutoEan13 the automatic code, whose errors
// leave EANCode empty.
void ArtikelNeuerDatensatz(TDataSet& row, const TArtikelVorgaben& v);

// rg_suchbegriff: where the search term is taken from.
enum TSuchbegriffQuelle { sqArtikelname = 0, sqArtikelnummer = 1 };
// ed_nameExit (ausName) and ed_nummerExit: Suchbegriff := the first 20 characters of the name or the number
// when the radio group names that field and the row is inserted, or edited with a blank search term.
void ArtikelSuchbegriffVortragen(TDataSet& row, int rgSuchbegriff, bool ausName);
// Leaving Preis1 or PLU of a row being inserted: each of Preis2 .. Preis6 that is exactly 0 becomes Preis1.
void ArtikelPreiseVortragen(TDataSet& row);
// Leaving supplier number field 1 or 2 (slot): the supplier's Name_LF, empty when no supplier has it.
void ArtikelLieferantVortragen(TDataSet& row, int slot, const QSqlDatabase& db = MainDb());

struct TArtikelSpeichern {
    bool Recht = false;  // brArtikeldaten
    bool GroessenLagerSynchron = false;
    bool AutoEan13 = false;  // "aut.EAN-13" as it stands when the row is saved
    QString EanPraefix = QStringLiteral("4300000");
    QString Benutzer;
    QDateTime Jetzt;
    QLocale Locale;
};
// The session's values: right, option, user, now.
TArtikelSpeichern ArtikelSpeichernAusSession();

// tbl_artikelnBeforePost: without the right the message and a silent abort (EAbort), the row unchanged;
// else a new article without a code gets the automatic EAN-13 code when AutoEan13 is ticked by now (ticked
// after "neuer Artikel" too; errors leave it without), Exportiert 0, the size-stock sum, VAT class D for articles not subject to income tax, a
// till button typed in makes a till article (ArtikelKassenplatzUebernehmen), the user stamp and the audit line (stamp and line never stop the save).
void ArtikelVorDemSpeichern(TDataSet& row, const TArtikelSpeichern& s);
// An article put on a till button on the page "Gastro/Kasse" (a slot of its group, or a favourite's slot, typed
// in this edit) becomes a till article: the tills and the layout editor read only those, so the button would
// stay empty. A box unticked while the slots stay as they were is the owner's choice and is kept.
void ArtikelKassenplatzUebernehmen(TDataSet& row);
// "Artikel: <number>" followed by every changed price level and a changed group, cut to 150 characters.
QString ArtikelProtokollZeile(const TDataSet& row, const QLocale& locale);

// Why the article cannot be deleted: a text naming the first kind of record that still names it (documents
// and till receipts, open restaurant orders, bills of materials, serial numbers), empty when none does.
QString ArtikelVerwendung(const QString& artikel, const QSqlDatabase& db = MainDb());
// Before a delete (the form has asked): the right, then the records that name the article, each with its
// message and a silent abort; then the log line "Artikel: <number> wurde gelöscht".
void ArtikelVorDemLoeschen(TDataSet& row, bool recht, const QSqlDatabase& db = MainDb());

// The navigator's record copy of an article: every value of the current row goes into a new row except
// the barcodes, so two articles never share one (EANCode keeps what the new-row defaults give it, the size
// barcodes stay empty).
void ArtikelKopieren(TDataSet& row);

// The condition of the EAN search: EANCode starting with the code as typed; a code of digits is read from
// EANCode's index.
QString ArtikelEanFilter(const QString& code, QVariantMap& params);
