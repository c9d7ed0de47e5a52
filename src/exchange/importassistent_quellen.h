#pragma once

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
// workbook (.xlsx, through libzip and QXmlStreamReader), a table of an HTML page (importassistent_html.h)
// or what the clipboard holds (ImportZwischenablage), a table of a Word document (importassistent_word.h), a
// table of an Access database file or of an ODBC data source (importassistent_datenbanken.h). The first sheet
// of a workbook is read.
//
// Cells are texts as the source holds them, except where the source says what a value is: the XML file's
// column kinds and a workbook's number cells give numbers (double), whole numbers (qlonglong), dates
// (QDateTime) and truth values (bool). Converting a text into a column's type is the business of
// ImportWerte.
//
// Every refusal is an EDatencheck naming the line (and the field where there is one) or the part of the
// file that is broken; a file the reader refuses is refused as a whole.

// In the order of the wizards' format choice; stored mappings keep the number.
enum class TImportQuellformat { Csv, Xml, Xls, Xlsx, Html, Zwischenablage, Access, Word, Odbc };

// The format of a file by its ending (".csv", ".txt" and every unknown ending: delimited text; ".htm",
// ".html": an HTML page; ".mdb", ".accdb": an Access database; ".doc", ".docx": a Word document).
TImportQuellformat ImportQuellformatVonDatei(const QString& datei);

struct TImportQuellOptionen {
    QChar Trennzeichen = QLatin1Char(';');
    QChar Textbegrenzer;       // null: none, a quote is an ordinary character
    bool Titelzeile = true;    // the first row names the columns (delimited text, workbooks, HTML tables)
    int Tabelle = 1;           // HTML, Word: the table read, counted from 1 as the page opens them
    QString TabellenName;      // Access, ODBC: the table read, by its name in the source
};

// The most a wizard reads: bigger files, more columns, longer cells are refused before they fill the memory.
constexpr qint64 kImportassistentMaxDatei = 64 * 1024 * 1024;
constexpr int kImportassistentMaxSpalten = 1000;
constexpr qint64 kImportassistentMaxEntpackt = 256 * 1024 * 1024;  // one part of a workbook, unpacked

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

// Reads `bytes` and hands over the columns, then every row that holds a cell (blank rows are left out).
// An HTML page without table `optionen.Tabelle` is refused naming how many it holds. (The clipboard and an ODBC
// data source are no file: LiesZwischenablage and LiesOdbcImport read them.)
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
};
TImportZieltyp ImportZieltypAusAccess(const QString& accessTyp);

// The values of one row for the mapped columns. Texts in number and date columns are read as the wizard's
// settings say: thousands ".", decimals ",", dates day.month.four-digit year with an optional time
// (hh:mm or hh:mm:ss), booleans "True"/"False"; an empty cell is null. A number in a date column is a
// workbook's serial date. Throws EDatencheck "Zeile <n>, Feld <k> (<column>): „<value>“ ist keine Zahl"
// (or "kein Datum", "länger als <m> Zeichen").
QVariantMap ImportWerte(const TImportQuellzeile& zeile, const QList<TImportZuordnung>& zuordnung,
                        const QHash<QString, TImportZieltyp>& typen);
