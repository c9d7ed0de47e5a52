#pragma once

#include "core/data/database.h"
#include "tills/rules/gastrobondaten.h"

#include <QSqlDatabase>
#include <QString>

// The restaurant receipt's print: a stored receipt of BarverkaeufeGastro on "Reports/EpsonBonGastro.rtm"
// (80 mm roll) or "Reports/EpsonBonGastroA4.rtm", with the handlers of its layout (header options, "Beleg" and
// "HILFSZETTEL", the printed lines, VAT rows, the RKSV and TSE codes). What the receipt carries is
// gastrobondaten.h; this file registers PrintGastroBonNach there as the rules' receipt print while the program
// loads, so PrintGastroBon prints through it.

// The statements of the receipt query qry_barverkauf (parameters :pfirma, :pPeriode, :pnummer) by the position
// sort rg_positionssortierung: 0 "nach Artikel", 1 "nach Speisen/Getränke", 2 "nach Erfassung"; any other
// value as 0. A row whose article, customer or country is gone is printed all the same.
QString sql_barverkauf_normal();
QString sql_barverkauf_speisengetraenke();
QString sql_barverkauf_nacherfassung();
QString GastroBarverkaufSql(int sortierung);

// Prints the receipt (firm, period, number) to an output of the caller's choice (the printer, the screen
// preview, a PDF file of its own name); "A4" as format takes the A4 layout. Reads the rows through `db`, so rows
// written inside its open transaction print. False when the receipt has no rows (nothing is output). Template,
// printer and file errors are thrown (EReportFehler).
bool PrintGastroBonNach(int firma, int periode, int nummer, const TKassenDruck& ziel, int sortierung, const QString& format,
                        const QSqlDatabase& db = MainDb());

