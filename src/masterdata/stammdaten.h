#pragma once

#include "core/rules/mail.h"
#include "core/data/database.h"

#include "core/data/query.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class QWidget;
class TDataSet;

// What the master forms share.

// The answer of commands whose function comes with a later part of the program.
inline const QString kNichtVerfuegbar = QStringLiteral("Diese Funktion ist in dieser Programmversion noch nicht verfügbar.");

// The pseudo group of the group choices that stands for no group filter.
constexpr int kAlleGruppen = -17;
inline const QString kAlleGruppenText = QStringLiteral("Alle Gruppen");

// The navigator's record copy: appends a row (its new-row defaults run) and gives it every value of the row
// that was current, except the fields named in `auslassen`, which keep what the new-row defaults gave them.
void KopiereDatensatz(TDataSet& ds, const QStringList& auslassen = {});

// The condition of a list filtered by group and match-code prefix: `gruppenFeld` = group (unless it is
// kAlleGruppen) and Suchbegriff starting with the trimmed text (unless empty), letter case ignored; the
// user's text is bound with its wildcards escaped, so it matches only itself. `params` receives the values.
// An empty result means no filter.
QString GruppenSuchFilter(const QString& gruppenFeld, int gruppe, const QString& text, QVariantMap& params,
                          const QSqlDatabase& db = MainDb());


// ---- Records of the small tables ----

// Posts a pending edit or insert of the data set; false when its rules refused it silently (EAbort).
bool PosteSatz(TDataSet* ds);
// Closing a form: a pending edit is posted, and dropped when it cannot be stored.
void PosteOderVerwirfSatz(TDataSet* ds);
// Stores a row of a table keyed by one number that the program drew (MAX + 1) when the row was made: without
// `recht` the user sees `rechtMeldung` and nothing is stored; else the row is posted in a transaction of its
// own, and a number that another workstation stored meanwhile is replaced by the next free one under the
// table's key lock. False when the save was refused (the row stays in edit with the number it showed);
// database errors are thrown. `gezogen` (the number drawn, null for a number typed) is cleared once stored.
bool PosteMitGezogenerNummer(TDataSet* ds, const QString& tabelle, const QString& spalte, QVariant& gezogen, bool recht,
                             const QString& rechtMeldung);
// Whether a row of `tabelle` meets `bedingung`, the program's own condition with the parameter :pwert.
bool Verwendet(const QSqlDatabase& db, const QString& tabelle, const QString& bedingung, const QVariant& wert);
// The same inside a delete's write transaction: no other workstation can add or change a row of `tabelle`
// until the transaction ends (SQLite: the transaction's write lock; PostgreSQL: the table in share mode;
// MariaDB: a locking read, which holds every row it passed and the gaps between them).
bool VerwendetGesperrt(const QSqlDatabase& db, const QString& tabelle, const QString& bedingung, const QVariant& wert);
// The key values of every row of `tabelle`, read inside a write transaction with the rows locked (for
// update on the servers), so that two deletes of the table's rows queue up and each sees what the other left.
QVariantList SchluesselGesperrt(const QSqlDatabase& db, const QString& tabelle, const QString& schluessel);

// ---- Statement texts ----

// The texts joined in the dialect's own way ("||" on SQLite and PostgreSQL, CONCAT on MySQL, where "||" is
// an "or"). The parts are expressions of the program's own.
QString TexteVerbinden(TSqlDialect dialekt, const QStringList& teile);
// A name column for a joined text: trimmed, and empty where the value is missing.
QString GetrimmterText(const QString& spalte);

// ---- Field colours ----

// The colour an entry field shows while it has no focus: clMoneyGreen for numbers and names, clSkyBlue for
// the search term, clInfoBk (the tooltip background) for phone numbers. The focus colour comes over it.
enum class TFeldfarbe { Nummer, Suchbegriff, Telefon };
void SetzeFeldfarbe(QWidget* feld, TFeldfarbe farbe);

// ---- Pictures and links ----

// What the database keeps of a picture the user chose: the bare file name when the file lies directly in
// the program's picture folder "BilderArchiv", else the full path.
QString BildpfadZumSpeichern(const QString& datei);

// The link of a homepage button: the trimmed address, "http://" put in front when it names no scheme.
// Only http and https links to a host are opened; anything else (a file, a program) gives an empty link.
QUrl HomepageLink(const QString& adresse);
inline const QString kMeldungKeineWebadresse =
    QStringLiteral("Nur Internetadressen (http oder https) können geöffnet werden!");
// Hands a link to the desktop (browser, mail client). Tests put their own opener in place; returns the
// previous one.
using TLinkOeffner = std::function<void(const QUrl&)>;
TLinkOeffner SetLinkOeffner(TLinkOeffner oeffner);
void OeffneLink(const QUrl& link);
// The buttons beside a mail address and a homepage field: nothing for an empty field; a homepage that is
// no web address is refused with kMeldungKeineWebadresse.
void MailKnopf(const QString& adresse);
void HomepageKnopf(const QString& adresse);
