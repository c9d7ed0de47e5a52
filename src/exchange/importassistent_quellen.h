#pragma once

#include "exchange/importbereiche.h"
#include "exchange/importzahlen.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// The sources of the article and customer import wizards, read from their bytes into rows of cells. No
// database: the wizards' writers, the tests and the fuzz targets call the same readers.
//
// A source is a delimited text file (Windows-1252, or UTF-8 with its byte order mark), the XML file the
// export wizard writes, an Excel workbook of the old format (.xls, through libfreexl), an Office Open XML
// workbook (.xlsx, through libzip and QXmlStreamReader), a table of an HTML page (importassistent_html.h),
// what the clipboard holds (ImportZwischenablage), a table of a Word document (importassistent_word.h), a
// table of an Access database file or of an ODBC data source (importassistent_datenbanken.h), a dBase or
// FoxPro table (importquelle_dbase.h), a Paradox table (importquelle_paradox.h), a Lotus 1-2-3 or Quattro
// Pro sheet (importquelle_wps.h), an SPSS data file (importquelle_spss.h) or a calendar
// (importquelle_kalender.h). The first sheet of an Excel workbook is read. The formats are listed in one
// table, ImportQuellformate().
//
// Cells are texts as the source holds them, except where the source says what a value is: the XML file's
// column kinds and a workbook's number cells give numbers (double), whole numbers (qlonglong), dates
// (QDateTime) and truth values (bool). Converting a text into a column's type is the business of
// ImportWerte.
//
// Every refusal is an EDatencheck naming the line (and the field where there is one) or the part of the
// file that is broken; a file the reader refuses is refused as a whole.

// In the order of the wizards' format choice; stored mappings keep the number, so a new format goes at the
// end (and into the table of ImportQuellformate()).
enum class TImportQuellformat { Csv, Xml, Xls, Xlsx, Html, Zwischenablage, Access, Word, Odbc, DBase, Paradox, Lotus, Quattro, Spss, Kalender };

// The format of a file by its ending, as the table of formats lists them (".csv", ".txt" and every unknown
// ending: delimited text).
TImportQuellformat ImportQuellformatVonDatei(const QString& datei);

struct TImportQuellOptionen {
    QChar Trennzeichen = QLatin1Char(';');
    QChar Textbegrenzer;       // null: none, a quote is an ordinary character
    bool Titelzeile = true;    // the first row names the columns (delimited text, sheets, HTML tables)
    int Tabelle = 1;           // the table of an HTML page or a Word document, the sheet of a Lotus or Quattro file, from 1
    QString TabellenName;      // Access, ODBC: the table read, by its name in the source
    // The companion file of the source with the same name and the ending given ("dbt", "fpt", "mb"): its
    // bytes, or a null array when there is none. Not set: the source has none.
    std::function<QByteArray(const QString& endung)> Beidatei;
};

// The most a wizard reads: bigger files, more columns, longer cells are refused before they fill the memory.
constexpr qint64 kImportassistentMaxDatei = 64 * 1024 * 1024;
constexpr int kImportassistentMaxSpalten = 1000;
constexpr qint64 kImportassistentMaxEntpackt = 256 * 1024 * 1024;  // one part of a workbook, unpacked
constexpr qint64 kImportassistentMaxZellen = 10'000'000;            // the cells of one source
constexpr int kImportassistentMaxZelltext = 1024 * 1024;            // the characters of one cell (a memo)


// A row of the source: its number in the file (the line of a text file, the row of a sheet, the position
// of the row element in the XML file) and its cells by column, missing cells at the end left out.
struct TImportQuellzeile {
    int Nummer = 0;
    QVariantList Zellen;
};

// The column names of a source: the title row, the XML file's columns, or "Feld1" .. "FeldN" without a
// title row. Handed over before the first row.
using TImportSpaltenEmpfaenger = std::function<void(const QStringList& spalten)>;
using TImportZeilenEmpfaenger = std::function<void(const TImportQuellzeile& zeile)>;

// A file format of the wizards, as their format choice offers it.
using TImportLeser = void (*)(const QByteArray& bytes, const TImportQuellOptionen& optionen, const TImportSpaltenEmpfaenger& spalten,
                              const TImportZeilenEmpfaenger& zeile);
struct TImportQuellformatInfo {
    TImportQuellformat Format;
    QString Name;             // in the format choice
    QStringList Endungen;     // of its files, lower case without the dot; the first is the usual one
    TImportLeser Lesen;       // null: not read from a file (the clipboard)
    bool Tabellen = false;    // "Tabelle Nr." chooses a table or sheet
    bool Titelzeile = false;  // the first row may name the columns (else the source names them)
    bool Trennzeichen = false;  // separator and text qualifier count
    bool TabellenNamen = false;  // the source's tables are chosen by name (Access, ODBC)
};
// Every format, in the order of TImportQuellformat.
const QList<TImportQuellformatInfo>& ImportQuellformate();
const TImportQuellformatInfo& ImportQuellformatInfo(TImportQuellformat format);

// Reads `bytes` and hands over the columns, then every row that holds a cell (blank rows are left out).
// An HTML page without table `optionen.Tabelle` is refused naming how many it holds, a sheet likewise. (The
// clipboard and an ODBC data source are no file: LiesZwischenablage and LiesOdbcImport read them.)
void LiesImportquelle(const QByteArray& bytes, TImportQuellformat format, const TImportQuellOptionen& optionen,
                      const TImportSpaltenEmpfaenger& spalten, const TImportZeilenEmpfaenger& zeile);

// The column names only (for the mapping grid).
QStringList ImportquelleSpalten(const QByteArray& bytes, TImportQuellformat format, const TImportQuellOptionen& optionen);
// The column names a reading hands over first; `lesen` is stopped there.
QStringList NurImportSpalten(const std::function<void(const TImportSpaltenEmpfaenger& spalten)>& lesen);

// What the clipboard holds for an import, taken when the wizard reads it: the HTML a spreadsheet or a
// browser puts there beside the text of what was copied, and that plain text.
struct TImportZwischenablage {
    QString Html;
    QString Text;
};

// Reads the clipboard as the wizard's source. HTML that holds a table is read as an HTML page (table
// `optionen.Tabelle`); otherwise the text as delimited text: as spreadsheets copy cells (split by tabs, a
// text holding line breaks in quotes) when its first line holds a tab, else with the form's separator and
// text qualifier. An empty clipboard is refused ("Die Zwischenablage enthält keine Tabelle und keinen Text.").
void LiesZwischenablage(const TImportZwischenablage& inhalt, const TImportQuellOptionen& optionen, const TImportSpaltenEmpfaenger& spalten,
                        const TImportZeilenEmpfaenger& zeile);

// ---- Converting a row into column values ----

// A target column fed from a source column (0-based).
struct TImportZuordnung {
    QString Ziel;
    int Quelle = -1;
};

// The kind of a target column, read from its Access type ("Text(50)", "Memo", "Long", "smallInt", "Double",
// "Date/Time", ...).
struct TImportZieltyp {
    enum TArt { Text, Ganzzahl, Zahl, Datum } Art = Text;
    int Laenge = 0;  // texts: the most characters, 0 without a limit
    // Numbers: what the column takes (its type's whole numbers, narrowed by what it means, importbereiche.h).
    std::optional<TImportBereich> Bereich;
};
TImportZieltyp ImportZieltypAusAccess(const QString& accessTyp);

// The values of one row for the mapped columns. Texts in number columns are read as the source writes them
// (importzahlen.h): with the decimal character of `formate` (the user's choice, or what the column's values
// showed); without `formate` each value as it says itself, a value that could be read both ways refused.
// Dates day.month.four-digit year with an optional time (hh:mm or hh:mm:ss), booleans "True"/"False"; an
// empty cell is null. A number in a date column is a workbook's serial date. Throws EDatencheck "Zeile <n>,
// Feld <k> (<column>): „<value>“ ist keine Zahl" (or "ist keine Zahl: passt nicht …", "ist mehrdeutig: …",
// "ist kein Datum", "ist länger als <m> Zeichen", "liegt nicht zwischen 0 und 100").
QVariantMap ImportWerte(const TImportQuellzeile& zeile, const QList<TImportZuordnung>& zuordnung,
                        const QHash<QString, TImportZieltyp>& typen, const TImportZahlformate* formate = nullptr);
