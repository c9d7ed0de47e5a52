#pragma once

#include "core/report/report_template.h"
#include "core/rules/tabellenexport.h"

// The export wizard's PDF and RTF targets: a list of rows as a document. The PDF is laid out by the report
// engine (a heading, the column titles on every page, one line per row, the page number below), the RTF file
// by TRtfSchreiber (a bold heading, a bold title row, one tabbed row per row). Both show each value as the
// text export writes it (German number and date formats), the heading is the options' title or else the
// file's name.

// Registers both writers with the export wizard (tabellenexport.h); the program does it at start-up.
void RegisterTabellenberichte();

// The writers themselves.
TExportErgebnis ExportiereTabellePdf(const QList<TExportSpalte>& spalten, const TExportQuelle& quelle, const TExportOptionen& optionen);
TExportErgebnis ExportiereTabelleRtf(const QList<TExportSpalte>& spalten, const TExportQuelle& quelle, const TExportOptionen& optionen);

// The layout of the PDF for these columns with these widths in millimetres (landscape when they need it).
TReportTemplate TabellenberichtVorlage(const QList<TExportSpalte>& spalten, const QList<double>& breiten, const QString& titel,
                                       bool titelzeile);
