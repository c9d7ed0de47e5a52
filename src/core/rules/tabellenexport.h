#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TDataSet;
class TSqlWindowModel;

// The writers behind the export wizard (core/ui/frm_exportassistent.h): a list of rows (a grid's data set
// or window model) into a file of one of the offered formats, or into a text for the clipboard. They run
// without a window, so the rules that prepare an export (columns, titles, file name) and the tests call them
// directly.
//
// Offered formats: delimited text (German number and date formats, Windows-1252, CR LF), HTML (UTF-8), the
// Excel 97 sheet (.xls, BIFF8 in a compound file, written here), Excel workbooks (.xlsx, through
// libxlsxwriter), Word documents (.docx, one table, through libzip), XML (the program's XML writer,
// ISO-8859-1), the clipboard (tab-separated), and RTF and PDF documents, whose writers come from the report
// layer (core/report/tabellenbericht.h, registered at start-up). Access databases are named in the dialog but
// not offered: no maintained library writes them on Linux.
//
// Every file is written under a temporary name beside the target and renamed when complete: a failure or a
// killed program leaves the previous file as it was and at most a temporary file. Errors throw EDatencheck
// with a German message.

// In the order the wizard lists them.
enum class TExportFormat { Text, Html, Xls, Excel, Word, Xml, Zwischenablage, Rtf, Pdf };

// The formats in the wizard's order with their captions; and the formats that are named but not offered.
QStringList ExportFormatNamen();
QStringList NichtAngeboteneExportFormate();
// The file ending of a format (".TXT" keeps the case the caller gave it): ".txt", ".html", ".xls", ".xlsx",
// ".docx", ".xml", ".rtf", ".pdf".
QString ExportEndung(TExportFormat format);
// The file name as the format writes it: a workbook's ".xls" becomes ".xlsx" and an Excel 97 sheet's ".xlsx"
// ".xls", a Word document's ".doc" becomes ".docx"; a name without an ending gets the format's.
QString ExportDateiname(const QString& datei, TExportFormat format);

// How a column's values are written.
enum class TSpaltenart { Text, Ganzzahl, Zahl, Betrag, Datum, DatumZeit, Wahrheitswert };

struct TExportSpalte {
    QString Feld;
    QString Titel;
    TSpaltenart Art = TSpaltenart::Text;
    int Stellen = 2;  // decimals of a Betrag column
};

// The rows to export: their count and the value of a field in a row (0-based). A window model reads the rows
// page by page as the export walks them; nothing holds the whole list.
struct TExportQuelle {
    std::function<int()> Zeilen;
    std::function<QVariant(int zeile, const QString& feld)> Wert;
};
TExportQuelle ExportQuelle(const TDataSet& daten);
// A field of any row of a data set without moving its current row (calculated fields too); names compare
// without case, as the servers spell unquoted names their own way. Null for an unknown field.
QVariant FeldInZeile(const TDataSet& daten, int zeile, const QString& feld);
TExportQuelle ExportQuelle(const TSqlWindowModel& modell);

// The wizard's settings. The defaults are the program's: a title row, ";" between fields, fields that hold
// the separator, a quote or a line break in double quotes (quotes doubled), dates day.month.four-digit year,
// times with ":", thousands "." and decimals ",", booleans "Wahr"/"Falsch".
struct TExportOptionen {
    TExportFormat Format = TExportFormat::Text;
    QString Datei;
    bool Titelzeile = true;
    QString Trenner = QStringLiteral(";");
    QString Datumsformat = QStringLiteral("dd.MM.yyyy");
    QString Zeitformat = QStringLiteral("hh:mm:ss");
    QChar Tausender = QLatin1Char('.');
    QChar Dezimal = QLatin1Char(',');
    QString Wahr = QStringLiteral("Wahr");
    QString Falsch = QStringLiteral("Falsch");
    QString Titel;  // the heading of an RTF or PDF document; empty: the file's name
};

// A value as the text and HTML formats write it; empty for a null value.
QString ExportWert(const QVariant& wert, const TExportSpalte& spalte, const TExportOptionen& optionen);

// A text cell of a format a spreadsheet opens (delimited text, HTML, the clipboard; every such writer calls
// it): a text that begins with "=", "+", "-", "@", a tab or a carriage return would run there as a formula
// ("=HYPERLINK(…)", "=cmd|' /C calc'!A0", "@SUM(1+1)"), so it gets a single quote in front, which
// spreadsheets take as "this is text". A plain number ("-3,50", "+43") runs nothing and stays as it is, and
// the number columns are never guarded. A text that begins with a quote before such a character or before
// another quote gets one more, so FormelschutzEntfernt gives back every text exactly.
QString FormelGeschuetzt(const QString& zelle);
// A cell as it was before FormelGeschuetzt: a single quote before "=", "+", "-", "@", a tab, a carriage return
// or another quote is dropped. The import wizards read the text cells of text files, HTML pages, the
// clipboard and workbooks through it.
QString FormelschutzEntfernt(const QString& zelle);

struct TExportErgebnis {
    QString Datei;      // the file written (its ending as the format made it)
    int Zeilen = 0;     // data rows written
    int Ersetzt = 0;    // rows with characters the format cannot hold, written as "?" (text: what Windows-1252
                        // lacks; Word: control characters)
};

// A writer of a format this layer cannot draw itself (RTF, PDF).
using TExportDateiSchreiber =
    std::function<TExportErgebnis(const QList<TExportSpalte>&, const TExportQuelle&, const TExportOptionen&)>;
void RegisterExportSchreiber(TExportFormat format, TExportDateiSchreiber schreiber);

// Writes the rows into `optionen.Datei` in `optionen.Format` (not the clipboard). The folder must exist
// ("Exportpfad existiert nicht !"); an existing file is replaced. A format whose writer nobody registered:
// "Das Format <name> ist in dieser Programmversion nicht verfügbar.".
TExportErgebnis ExportiereTabelle(const QList<TExportSpalte>& spalten, const TExportQuelle& quelle,
                                  const TExportOptionen& optionen);

// The rows as the clipboard takes them: fields separated by tabs, rows by line feeds, the title row as set.
QString ExportText(const QList<TExportSpalte>& spalten, const TExportQuelle& quelle, const TExportOptionen& optionen);
