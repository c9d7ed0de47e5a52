#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class TFortschritt;

// The migration ("Datenbank-Upgrade"): the content of an older database of the program is copied, table by
// table and column by column by name, into the database the program works on. Columns the old database
// lacks get the defaults of new rows; columns only the old one has are dropped.
//
// A source without the tables every database of the program has (UpgradePflichtTabellen) is refused before
// anything is touched. Otherwise the working database is backed up first, and the old content fills a new
// database beside it (an embedded database file, a PostgreSQL schema, a MariaDB database). Only when every
// table the old database holds stands there with as many rows as in the source does one transaction on the
// working database empty its tables and take the new ones' rows, counting them again before it commits.
// Any failure leaves the working database as it was; the new database is removed in every case. A table the
// old database does not have (an older program version) is noted and stays empty; that is no failure.

// Where the old database is.
struct TUpgradeQuelle {
    int Art = 0;  // 0 a database file (embedded database, or an Access file read through MDB Tools), 1 a server
    QString Datei;
    int Servertyp = 1;  // 0 MySQL/MariaDB, 1 PostgreSQL
    QString Server;     // host, optionally "host:port"
    QString Datenbank;
    QString Benutzer;   // with neither user nor password the driver uses the operating-system account
    QString Passwort;
};

inline const QString kQuellVerbindung = QStringLiteral("Datenbank_Verbindung_Quelle");
inline const QString kQuelleNichtGefunden = QStringLiteral("ACCESS-Datenbank nicht gefunden!\r\rÜberprüfen sie den Pfad.");
inline const QString kQuelleFehlt = QStringLiteral("Datenbankverbindung zur Quelle existiert nicht!");
inline const QString kQuelleNichtVerbunden =
    QStringLiteral("Die Verbindung zur Quell-Datenbank konnte nicht hergestellt werden!");
// Whether a file is read as an Access file (".mdb", ".accdb") rather than an embedded database.
bool IstAccessDatei(const QString& datei);
// Sets up the connection `name` to the old database (not opened); read-only where the driver allows.
// An Access file is first read whole, through MDB Tools in a child process (core/rules/accessdatei.h), into a
// scratch copy: an embedded database file of this user's in the temporary folder holding the program's tables
// and columns the Access file has, under the program's names; the connection reads that copy. Throws
// ETestException kQuelleNichtGefunden for a missing file, and kQuelleNichtVerbunden with the reason for an
// Access file that cannot be read.
QSqlDatabase RichteQuelleEin(const TUpgradeQuelle& quelle, const QString& name = kQuellVerbindung);
// Closes and removes the connection `name` and the scratch copy of its Access file, if it has one.
void EntferneQuelle(const QString& name = kQuellVerbindung);

// The 53 tables emptied, in their order.
const QStringList& UpgradeLoeschReihenfolge();
struct TUpgradeTabelle {
    QString Caption;
    QString Tabelle;
    bool NeuesteZuerst = false;  // the till receipts are read newest first
};
// The 53 tables copied, in their order, with the caption shown while each runs.
const QList<TUpgradeTabelle>& UpgradeKopierReihenfolge();

// The values a new row of `tabelle` starts with ("today" and "now" from `jetzt`), only for `zielSpalten`.
QVariantMap NeueZeileVorgaben(const QString& tabelle, const QDateTime& jetzt, const QStringList& zielSpalten);

// A value of the old database in the type of the target column (Access type of the schema); false when it
// does not fit (then the default stays).
bool PasstInSpalte(const QVariant& wert, const QString& accessTyp, QVariant& ergebnis);

struct TUpgradeAnzeige {
    std::function<void(const QString& caption)> Tabelle;
    TFortschritt* Fortschritt = nullptr;  // rows of the current table
};

struct TUpgradeErgebnis {
    bool Erfolgreich = false;
    // One "XXXXXX" line per table that did not come over or is missing, or the reason the run was refused.
    QStringList Protokoll;
    // After a successful run: the employees' logins that need a look (none, duplicates), one line each.
    QStringList LoginMaengel;
};

// The tables without which a database is none of this program's.
const QStringList& UpgradePflichtTabellen();
// Those of them the source lacks (empty for a database of the program).
QStringList FehlendeUpgradeTabellen(const QSqlDatabase& quelle);
// "Die alte Datenbank ist keine Datenbank dieses Programms: es fehlen die Tabellen …"
QString KeineProgrammdatenbankText(const QStringList& fehlend);

// Runs the migration from `quelle` into `ziel` (see above). `sichern` backs up the working database once the
// source has passed its check; when it throws, nothing else happens. `ohneTransaktionen`: the tables of the
// new database are filled without a transaction each (faster; the working database is swapped in one
// transaction all the same). Logs "Datenbankupgrade wurde ausgeführt" after the commit, a failure once the
// source passed its check; a refused source changes nothing, not even the log.
TUpgradeErgebnis FuehreUpgradeAus(const QSqlDatabase& quelle, const QSqlDatabase& ziel, const TUpgradeAnzeige& anzeige,
                                  bool ohneTransaktionen = false, const std::function<void()>& sichern = {});

// The backup of the working database before a migration: an archive in "Sicherungen" of the program folder
// (AutoBackupDatenbank). Throws ETestException when no archive appeared.
void SichereVorUpgrade();
