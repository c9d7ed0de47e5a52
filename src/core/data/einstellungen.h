#pragma once

#include <QSqlDatabase>
#include <QString>

// The single row of the table Einstellungen: the settings every workstation of one database shares, and
// the version stamp. The row is made when the database is made; the program never inserts one.
struct TEinstellungen {
    bool Gefunden = false;
    int ArtikelPreisart = -1;
    // The column named WebShopServerName carries the version stamp of the database (the program version
    // date that last prepared it), not a server name.
    QString WebShopServerName;
    QString WebShopDatenbankname;
    QString WebShopBenutzer;
    QString WebShopPasswort;
    bool ServerFuerMobileKasseAktiv = false;
    QString KassenIDS;
    int RKSVS = 0;
    QString KassenIDG;
    int RKSVG = 0;
};

// The version date of this program, shown in the main window; a database must carry the same stamp.
inline const QString kVersionsdatum = QStringLiteral("01.09.2023");
inline const QString kVersionFalschMeldung =
    QStringLiteral("Programmversion und Datenbank passen nicht zusammen!\rDas Programm kann so nicht verwendet werden!");

// Reads the row of the main database; on an empty table Gefunden is false and the rest keeps its defaults.
void ReadEinstellungen(TEinstellungen& e);
// CurrentPreisart and LagerchronologieEnabled of the session from the row.
void LoadEinstellungen();

quint8 ReadArtikelPreisart();   // 0 when the table is empty or the column null
void WriteArtikelPreisart(quint8 kind);  // 0 or 1; any other kind writes nothing
// The same on a database other than the main one (a database file being prepared).
quint8 ReadArtikelPreisart(const QSqlDatabase& db);
void WriteArtikelPreisart(quint8 kind, const QSqlDatabase& db);
// Whether the first-run choices (country, use, price kind) were taken for a database: `Aelter` for a database
// made before the program recorded it (the column is empty), `Offen` for one made since that has not had
// them yet, `Getroffen` once they were taken or the user chose to go on without them.
enum class TErsteEinstellungenStand { Aelter, Offen, Getroffen };
TErsteEinstellungenStand ReadErsteEinstellungen(const QSqlDatabase& db);
void MarkErsteEinstellungenGetroffen(const QSqlDatabase& db);
int ReadLagerchronologie();
void StoreLagerchronologieEnabled(int value);
void WriteKassenIDS(const QString& id);
void WriteKassenIDG(const QString& id);
void WriteRKSVS(bool on);
void WriteRKSVG(bool on);

// The writers raise this when the table has no row: a value the caller believes stored would otherwise be
// lost without a word.
inline const QString kEinstellungenFehlen =
    QStringLiteral("Die Tabelle Einstellungen enthält keinen Datensatz; die Einstellung wurde nicht gespeichert.");

// red × 65536 + green × 256 + blue, each taken as one byte (red in the high byte).
int PackThreeBytes(int red, int green, int blue);

// The stamp matches when both texts are equal after trimming (exact, case-sensitive).
bool VersionStampMatches(const QString& programVersion, const QString& databaseStamp);
// Start-up check: reads the row and compares its stamp with `programVersion`. On a difference (an empty
// table included) shows the message, closes the main connection and returns false.
bool CheckVersionStamp(const QString& programVersion = kVersionsdatum);
