#pragma once

#include "core/rules/accessdatei.h"
#include "exchange/importassistent_quellen.h"

// The sources of the import wizards that hold named tables: an Access database file and an ODBC data source
// (the counterpart here of the ADO sources of Windows). The user picks one of the source's tables
// (TImportQuellOptionen::TabellenName); its column names are the columns of the mapping, and its rows are read
// as the source types them (texts, numbers, dates, truth values), so ImportWerte converts only what is text.
// A table the source does not list is refused before a row is read; a name never goes into a statement
// unquoted.

// ---- Access (.mdb, .accdb) through libmdb (core/rules/accessdatei.h) ----

// The most an Access file of the wizards may be: Jet keeps at most 2 GB. The child reads the file itself, so
// its size does not fill the program's memory; what it hands over is bounded by TAccessGrenzen.
constexpr qint64 kImportassistentMaxAccess = 2LL * 1024 * 1024 * 1024;

void LiesAccessImport(const TAccessQuelle& quelle, const QString& tabelle, const TImportSpaltenEmpfaenger& spalten,
                      const TImportZeilenEmpfaenger& zeile);

// ---- ODBC ----

// A data source: the name of a DSN of the ODBC configuration (odbc.ini), or a connection text
// ("DRIVER={SQLite3};Database=/pfad/daten.db"). The password is kept apart (masked in the form, never stored)
// and added as PWD={...}; it is a secret of the run, blanked out of every message and log line.
struct TOdbcQuelle {
    QString Verbindung;
    QString Kennwort;
};

// The connection text handed to the driver manager. A DSN name must not hold ; { } [ ] = (it would add
// options of its own); the password is braced, a "}" in it doubled. Throws EDatencheck.
QString OdbcVerbindungstext(const TOdbcQuelle& quelle);

// The most rows are read as of a file: characters count two bytes against kImportassistentMaxDatei.
constexpr int kOdbcSekunden = 30;  // to log in, and for each statement where the driver keeps a time

QStringList OdbcTabellen(const TOdbcQuelle& quelle);
void LiesOdbcImport(const TOdbcQuelle& quelle, const QString& tabelle, const TImportSpaltenEmpfaenger& spalten,
                    const TImportZeilenEmpfaenger& zeile);
