#pragma once

#include "core/data/database.h"
#include "exchange/einfachimport_zeilen.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

class TFortschritt;

// The simple imports of articles and customers: every data line of a file read by TImport, all lines in
// one transaction of the given connection. A line the reader refuses, a refused save or a database error
// ends the run: TImport shows the error with the line, and no row of the file remains. Lines the rules
// only skip (blank number, existing row) leave a note and the run goes on.

// The values of a new article before a file's values: the group given, every other column as the
// article master's new row has it; VAT class 4 in small-business mode, else 1.
QVariantMap ArtikelNeuVorgaben(bool kleinunternehmer, int gruppe, const QDateTime& jetzt);
// The values of a new customer of the firm (number and invoice recipient 0) before a file's values.
QVariantMap KundeNeuVorgaben(int firma, int kundengruppe, int land, bool kleinunternehmer, const QDateTime& jetzt);

inline const QString kMeldungArtikelimportFertig = QStringLiteral("Import fertig");

struct TArtikelimportAuftrag {
    QString Datei;  // surrounding double quotes are removed
    TArtikelimportFormat Format;
    int DatenAbZeile = 1;
    bool PrefixSichtbar = false;   // the shelf-group box is shown; a hidden prefix counts as empty
    QString Prefix;
    bool PrefixErzwingen = false;  // cb_prefixerzwingen
    bool Update = false;           // cb_update "vorhandene Artikel überschreiben"
    bool Protokoll = true;         // cb_protokoll
    int Suchbegriffquelle = 0;     // rg_suchbegriff: 0 name, 1 number
    QVariant Gruppe;               // the current group row; null: the lowest group number
    bool ArtikelVerschieben = false;  // cb_artikelloeschen (shelf-group mode)
    QString Loeschgruppe = QStringLiteral("-1");
    int Lagerort = -1;  // the store the stock field goes into with stores active
    // The session's values.
    int Firma = 0;
    bool Recht = false;  // brArtikeldaten
    bool Kleinunternehmer = false;
    QString Benutzer;
    QDateTime Jetzt;
    TFortschritt* Fortschritt = nullptr;
};
// Right, user, firm, small-business mode and now from the session.
TArtikelimportAuftrag ArtikelimportAusSession();

struct TImportErgebnis {
    bool Ausgefuehrt = false;  // every line handed over and committed
    QStringList Hinweise;      // the notes of the run
};

// "Artikelimport starten": the checks before the run (each shows its message and changes nothing), then
// the run; in shelf-group mode the articles of the group are moved away first and the imported ones
// numbered within the group afterwards, all in the run's one transaction.
TImportErgebnis ArtikelimportEinfach(const TArtikelimportAuftrag& auftrag, const QSqlDatabase& db = MainDb());

struct TKundenimportAuftrag {
    QString Datei;
    TKundenimportFormat Format;
    int DatenAbZeile = 1;
    int Firma = 0;
    bool Recht = false;  // brKundendaten
    bool Kleinunternehmer = false;
    QString Benutzer;
    QDateTime Jetzt;
    TFortschritt* Fortschritt = nullptr;
};
TKundenimportAuftrag KundenimportAusSession();

// "Kundenimport starten": customers of the firm, only inserted. Without a number field and without
// automatic numbering nothing starts.
TImportErgebnis KundenimportEinfach(const TKundenimportAuftrag& auftrag, const QSqlDatabase& db = MainDb());
