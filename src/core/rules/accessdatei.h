#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// Access database files (.mdb of Jet 3 and Jet 4, .accdb of Access 2007 and later as far as MDB Tools reads
// them) read through the MDB Tools library (libmdb) directly. The import wizards read a table of such a file,
// the database upgrade the tables of an old database of the program.
//
// libmdb is not trusted with a file from outside: it runs in a child process (core/rules/kindprozess.h),
// bounded in time and in what it hands over, and a file it cannot read, a crash or a hang is refused with a
// German message. (The MDB Tools ODBC driver is no way round: Qt's ODBC driver cannot run a single statement
// on it, for it takes no statement attributes, and it would read the file inside the program.)
//
// Values come typed: texts and memos as QString, Yes/No as bool, Byte, Integer and Long as qlonglong,
// Single, Double, Currency and Decimal as double, Date/Time as QDateTime; a null, an OLE object or binary data
// as a null QVariant.

// The file: its path (read by the child), or its bytes (a file the caller has read).
struct TAccessQuelle {
    QString Pfad;
    QByteArray Bytes;
};

struct TAccessGrenzen {
    int Sekunden = 120;                      // the child's time for the whole reading
    qint64 MaxDaten = 512LL * 1024 * 1024;   // what it may hand over
    int MaxTabellen = 10000;
    int MaxZeichen = 65535;                  // a text or memo cell (Access keeps 65,535 in a memo it types)
};

struct TAccessSpalte {
    QString Name;
    QString Typ;  // as MDB Tools names it ("Text", "Long Integer", "Currency", "DateTime", ...)
};

// The user tables of the file (no system table), in the catalog's order.
QStringList AccessTabellen(const TAccessQuelle& quelle, const TAccessGrenzen& grenzen = {});

using TAccessSpaltenEmpfaenger = std::function<void(const QString& tabelle, const QList<TAccessSpalte>& spalten)>;
// `nummer` counts the rows of the table from 1.
using TAccessZeilenEmpfaenger = std::function<void(const QString& tabelle, int nummer, const QVariantList& werte)>;

// Reads the tables `tabellen` (named as in the file, letter case aside) one after the other: each one's
// columns, then its rows, as they come from the child. A table the file does not have is refused naming it
// ("Die Access-Datenbank enthält keine Tabelle „…“."), unless `fehlendeAuslassen`.
void LiesAccessTabellen(const TAccessQuelle& quelle, const QStringList& tabellen, const TAccessSpaltenEmpfaenger& spalten,
                        const TAccessZeilenEmpfaenger& zeile, const TAccessGrenzen& grenzen = {}, bool fehlendeAuslassen = false);

// "Die Datei ist keine lesbare Access-Datenbank (.mdb, .accdb)."
QString AccessNichtLesbarText();
