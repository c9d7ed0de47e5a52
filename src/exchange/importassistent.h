#pragma once

#include "core/data/database.h"
#include "exchange/importassistent_quellen.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>

class TFortschritt;

// The import wizards in front of the article and the customer master: a source read by the wizard's
// readers, its columns mapped onto table columns, only rows with new keys appended, each new row filled
// first with the defaults of a template (an article, or customer 0 of the firm) and checked and stamped as
// the masters' saves do.
//
// A file goes in whole or not at all: every row is written in one transaction, taken with the key table's
// lock before the first key is looked up, and the first problem (a value that does not convert, a row the
// database refuses) rolls the run back and is shown with the row it happened in.
//
// Numbers in text cells are read as the source writes them: unless the user chose the way, the source is
// read once before the run and each number column decided by what its values show (importzahlen.h).

inline const QString kMeldungImportBeendet = QStringLiteral("Import beendet");
// Asked when the firm has no customer 0, whose group and country every new customer of the wizard takes.
inline const QString kFrageNullerkunde =
    QStringLiteral("Der Kundenimport legt jeden neuen Kunden mit Kundengruppe und Land des Kunden 0 (Einmalkunde) an, den diese "
                   "Firma noch nicht hat.\r\rSoll der Kunde 0 „Einmalkunden Erfassung“ jetzt angelegt werden? (Er erhält die "
                   "erste Kundengruppe und das erste Land; beides können Sie in den Kundenstammdaten ändern.)");

struct TImportassistentAuftrag {
    QString Datei;             // the file; with Format Odbc the data source's name or connection text
    QString Kennwort;          // Format Odbc: the data source's password (never stored)
    TImportQuellformat Format = TImportQuellformat::Csv;
    TImportQuellOptionen Optionen;
    // How the source writes numbers in its text cells; Automatisch: what each column's values show.
    TImportZahlformat Zahlformat = TImportZahlformat::Automatisch;
    TImportZwischenablage Zwischenablage;  // Format Zwischenablage: what the clipboard held when the form read it
    QList<TImportZuordnung> Zuordnung;
    QString Vorlageartikel;  // articles: `ed_artikel`
    bool KundeAuto = true;   // customers: `cb_kundeauto`
    int Lagerort = -1;       // articles: the store the stock goes into with stores active
    // The session's values.
    int Firma = 0;
    bool Recht = false;  // brArtikeldaten or brKundendaten
    QString Benutzer;
    QString SessionId;
    QDateTime Jetzt;
    TFortschritt* Fortschritt = nullptr;
};
TImportassistentAuftrag ImportassistentAusSession(bool kunden);

struct TImportassistentErgebnis {
    bool Ausgefuehrt = false;  // committed
    int Angefuegt = 0;
    int Vorhanden = 0;         // rows whose key exists, not written
    QStringList Fehler;        // the lines of the refusal (for `me_errors`)
};

// The source of a run: the file `Datei` in its format, or the clipboard's content. Refuses a file that is
// missing ("Importdatei existiert nicht !") or too big before it reads a byte of it.
void LiesImportassistentQuelle(const TImportassistentAuftrag& auftrag, const TImportSpaltenEmpfaenger& spalten,
                               const TImportZeilenEmpfaenger& zeile);
// The companion file of the source `pfad` with the ending given (a dBase table's memos "dbt"/"fpt", a
// Paradox table's blobs "mb"): its bytes, a null array when there is none.
QByteArray ImportBeidatei(const QString& pfad, const QString& endung);
// How the text cells of the number columns mapped in `auftrag` write their numbers: the user's choice, or
// (Automatisch) what each column's values show, read from the source. No source read when no number column
// is mapped or the way is chosen.
TImportZahlformate ImportassistentZahlformate(const TImportassistentAuftrag& auftrag, const QHash<QString, TImportZieltyp>& typen);
// Its column names (the mapping grid, a stored mapping).
QStringList ImportassistentQuellSpalten(const TImportassistentAuftrag& auftrag);
// The tables of an Access file or an ODBC data source to choose from; empty for the other formats.
QStringList ImportassistentQuellTabellen(const TImportassistentAuftrag& auftrag);

// "Import starten" of `Tfrm_artikelimport`: template `Vorlageartikel`, key `Artikel`.
TImportassistentErgebnis ArtikelimportAssistent(const TImportassistentAuftrag& auftrag, const QSqlDatabase& db = MainDb());
// "Import starten" of `Tfrm_kundenimport`: template customer 0 of the firm, keys `Firma`, `Kunde`.
TImportassistentErgebnis KundenimportAssistent(const TImportassistentAuftrag& auftrag, const QSqlDatabase& db = MainDb());

// The columns of the article or customer master a source column can be mapped onto, in the table's order
// (the auxiliary columns `HilfString1` and `HilfDouble1` included; the stamps the save sets left out).
QStringList ImportassistentZielspalten(bool kunden);
