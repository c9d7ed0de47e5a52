#pragma once

#include "core/data/query.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The two databases the program works on: the shared main database and the local scratch database of
// this workstation (document and till positions being entered, parked till positions).
enum class TDatenbankTeil { Haupt, Lokal };

// The complete schema: every table and column the program uses, one spelling each. The column types are
// kept as Access types ("Text(50)", "Memo", "Long", "smallInt", "Double", "Currency", "Date/Time",
// "Yes/No", and "BigInt" for the two 64-bit values) and mapped to a dialect only by MapAccessType.

// Tables of one database, in creation order.
QStringList SchemaTables(TDatenbankTeil teil);
// Columns of a table as spelled, in column order; empty for an unknown table. `Artikelpositionen` exists in
// both databases with different columns: the main one unless `teil` says otherwise.
QStringList SchemaColumns(const QString& table, TDatenbankTeil teil = TDatenbankTeil::Haupt);
// The Access type of a column ("" when unknown).
QString SchemaColumnType(const QString& table, const QString& column, TDatenbankTeil teil = TDatenbankTeil::Haupt);

// The Access type in the dialect's own words. SQLite keeps date-times as text in the one canonical form of
// SqliteDateTimeText. Throws EDatenbankFehler for a type it does not know.
QString MapAccessType(const QString& accessType, TSqlDialect d);

// The condition "column starts with the bound pattern, letter case ignored", in the form the dialect's
// index of that column serves (an index column declared "Column:ci" in the schema): the bound value is a
// LIKE pattern whose wildcards in the user's text are escaped with "!" (EscapeLike) and which ends in "%".
// SQLite and MySQL ignore the case of ASCII letters, PostgreSQL compares upper-cased.
QString CaseBlindPrefixCondition(TSqlDialect d, const QString& column, const QString& param);

// The statements of one table ("" table unknown: empty list).
QStringList CreateTableStatements(TSqlDialect d, const QString& table, TDatenbankTeil teil = TDatenbankTeil::Haupt);

// Tables of the schema the database lacks (compared as the dialect compares table names).
QStringList MissingTables(const QSqlDatabase& db, TDatenbankTeil teil);
// Makes the database's statistics of the rows anew, after a large import changed what the tables hold, so
// its planner picks its indexes by the rows there are: SQLite analyses every index from a bounded sample,
// PostgreSQL and MariaDB analyse the program's tables the database has. Statistics only speed up: a failure
// is dropped. Never inside a transaction (MariaDB's ANALYZE commits it): with one open it does nothing.
void RefreshPlannerStatistics(const QSqlDatabase& db);
// Creates the missing tables with their keys and indexes; existing tables are left as they are. On SQLite
// and PostgreSQL all or none of them are made.
void CreateSchema(const QSqlDatabase& db, TDatenbankTeil teil);

// The version of the database layout this program expects in Einstellungen.WebShopServerName.
inline const QString kDatenbankVersion = QStringLiteral("01.09.2023");

// Fills a new main database with the rows every installation starts with: the single Einstellungen row
// carrying the version stamp, the administrator row of Rechte (no login asked, every right, empty
// password), firm 1 with its country and VAT row, article group 1 "Allgemein" and the number series of
// firm 1. Rows that already exist are kept, so it can run again.
void InitializeNewDatabase(const QSqlDatabase& db);

// Inserts the single row of the restaurant's change stamps Aenderungen (all three stamps now) when the
// table has none; the kitchen and bar monitors notice new orders only through that row. Part of a new
// database and of the data upkeep after every connect.
void EnsureAenderungenZeile(const QSqlDatabase& db);

// The column additions that bring an older main database up to date, in their fixed order (1-based
// numbers): the statement of number `nr` in the dialect's words, and its table and column.
struct TSpaltenErgaenzung {
    int nr;
    QString table;
    QString column;
    QString accessType;   // "Memo" additions carry DEFAULT 'A' so that existing rows read "A"
    bool memoDefaultA;
};
QList<TSpaltenErgaenzung> SpaltenErgaenzungen();
QString SpaltenErgaenzungStatement(const TSpaltenErgaenzung& e, TSqlDialect d);

// Runs the additions whose column is missing, in order, and returns the numbers it ran. A failing ALTER
// stops there and throws EDatenbankFehler with that statement's own database error.
QList<int> AddMissingColumns(const QSqlDatabase& db);

// An index or unique key of the schema that an existing database could not get, because rows already break it (or
// the database refused it for another reason): its table and columns, the values found more than once with
// how often ("A1 / SN-7 (2-mal)"), or the database's refusal.
struct TSchluesselBericht {
    QString table;
    QStringList columns;
    bool eindeutig = true;  // a unique key; else a plain index
    QStringList doppelt;
    QString fehler;
    // The report in the user's words, naming what to clean up.
    QString Meldung() const;
};

// The columns of every index of the database, by its name in lower case, in index order (an expression
// column of PostgreSQL is empty).
QHash<QString, QStringList> ExistingIndexColumns(const QSqlDatabase& db);

// Creates the indexes and unique keys of the schema that the tables of an older database lack, and makes
// anew a plain index that an older program declared over other columns. A unique
// key that stored rows break is not created and does not stop the connect: it is reported with the values
// found more than once, and tried again at the next connect. Runs outside a transaction.
QList<TSchluesselBericht> AddMissingIndexes(const QSqlDatabase& db);

// Steps that complete the stored rows of an older database once its columns are up to date: values a newer
// program stores that older rows lack. Later subsystems register them by name; they run after every connect
// of the main database, in the order registered, and find nothing to do once done. A failing step is
// logged ("Fehler Datenpflege <name>: ...") and does not stop the connect; it runs again at the next one.
using TDatenpflege = std::function<void(const QSqlDatabase& db)>;
void RegisterDatenpflege(const QString& name, TDatenpflege schritt);
void RunDatenpflege(const QSqlDatabase& db);
