#pragma once

#include "core/rules/tabellenexport.h"

#include <QByteArray>

// The export wizard's Office formats, called by ExportiereTabelle (which checks the folder and names the
// file): the Excel 97 workbook (.xls) and the Word document (.docx). Errors throw EDatencheck.

// An Excel 97 workbook: the BIFF8 records of one sheet in a compound file, as bytes. Texts are strings,
// numbers NUMBER records (amounts with a format of their decimals), dates date numbers with a date format,
// truth values BOOLERR records. The sheet holds at most 65,536 rows and 256 columns; a cell 32,767 characters.
QByteArray XlsArbeitsmappe(const QList<TExportSpalte>& spalten, const TExportQuelle& quelle, const TExportOptionen& optionen,
                           int& zeilen);

// A Word document with one table: the titles as its header row, the values as the text export shows them,
// numbers right-aligned. Written through a temporary file beside `optionen.Datei` and moved over it.
TExportErgebnis SchreibeWordDokument(const QList<TExportSpalte>& spalten, const TExportQuelle& quelle,
                                     const TExportOptionen& optionen);

// A text cell of a format in which nothing runs (a workbook's string, a Word table's cell): as it is, except
// that a text the import wizards would take a formula guard off (FormelschutzEntfernt) gets one quote more, so
// it comes back whole.
QString UnveraendertLesbar(const QString& text);
