#pragma once

#include <QSqlDatabase>
#include <QString>

// Names of the two connections every database routine works on.
inline const QString kMainConnection = QStringLiteral("Datenbank_Verbindung");
inline const QString kLocalConnection = QStringLiteral("Datenbank_Verbindung_Lokal");

// The main database (master data, documents, receipts, numbering, log) and the local scratch database of
// this workstation. The database module sets them when it connects; tests set them to their own databases.
QSqlDatabase MainDb();
QSqlDatabase LocalDb();
void SetMainDb(const QSqlDatabase& db);
void SetLocalDb(const QSqlDatabase& db);
