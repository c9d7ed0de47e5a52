#pragma once

#include "core/data/database.h"
#include "core/rules/numbering.h"

#include <QSqlDatabase>

// Keys the program assigns itself: the highest key of the whole table plus 1 (1 for an empty table).
// Inside a write transaction the drawing of a table's keys stays locked until the transaction ends (SQLite:
// the transaction's write lock; PostgreSQL: an advisory lock of the transaction per table; MySQL: a named
// lock per table, released by TTransaktion), so two workstations that save at the same time never receive the same key. Callers draw
// a key inside the transaction that inserts the row. On the servers the lock's key or name is made of the table,
// the database and the secret of the table Sperrnamen (made by the first draw that finds none), which the SQL
// console's login may not read: no text of the console can take the lock and hold the tills.

// MAX+1 of the stored rows of the kind on the main database; -1 for kinds without stored positions.
// Delivery notes, invoices and orders (0, 1, 4) share the key sequence of Artikelpositionen.
int NextPositionId(TBelegArt kind, const QSqlDatabase& db = MainDb());
// MAX+1 of the local entry table of the kind (kind 7: the parked till positions); -1 for kinds 5, 6, 9.
int NextLokalPositionId(TBelegArt kind, const QSqlDatabase& db = LocalDb());
// MAX+1 of the preview table of the kind (0, 1, 4: ArtikelpositionenVorschau; 8: BestellungenVorschau).
int NextVorschauPositionId(TBelegArt kind, const QSqlDatabase& db = MainDb());
int NextAngeboteVorlagenId(const QSqlDatabase& db = MainDb());
int NextLagerChronologieId(const QSqlDatabase& db = MainDb());
// Moves every local position above `id` one place up, highest first, so that id + 1 becomes free.
void OpenPositionGap(int id, const QSqlDatabase& db = LocalDb());

// MAX(column) + 1 over the whole table, locked as described above when a transaction is open. The table
// and column are fixed names of the program, never user input.
int NextKey(const QSqlDatabase& db, const QString& table, const QString& column);
// Takes the lock that NextKey takes on the table's keys (inside a transaction only; nothing outside one).
// A rule that must look a row up before it decides to insert one takes it before the lookup, so a second
// workstation doing the same waits and then finds the row.
void LockKeyTable(const QSqlDatabase& db, const QString& table);
